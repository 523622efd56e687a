#pragma once

// The engine process left over from an earlier run is known only by the process id the
// preferences kept. An id can be reused by an unrelated program, so it is terminated only when
// /proc shows it running our engine program.

#include <QString>

#include <cstdint>

namespace tarn::app {

// True when the process `pid` runs the program file `program_path` (a program replaced on disk
// since it started counts as the same file).
bool runs_program(std::int64_t pid, const QString& program_path);

enum class StaleEngine {
  Terminated,  // it was our engine and has been sent SIGTERM
  NotOurs,     // the id belongs to another program
  Gone,        // no process has the id, or only an ended one
  Refused,     // our engine, but the signal could not be sent
};

StaleEngine terminate_stale_engine(std::int64_t pid, const QString& engine_path);

}  // namespace tarn::app
