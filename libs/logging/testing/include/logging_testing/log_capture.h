#pragma once

// Collects the log records written while it lives, at every level, with their targets, in place
// of the default logger's own output. Create it before the code under test starts threads.

#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include <spdlog/common.h>
#include <spdlog/sinks/sink.h>

namespace logging::testing {

struct LogRecord {
  std::string target;
  spdlog::level::level_enum level;
  std::string text;
  bool operator==(const LogRecord&) const = default;
  // "<target> <level> <text>", for test failure messages.
  friend std::ostream& operator<<(std::ostream& out, const LogRecord& record);
};

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogRecord> records() const;
  // The records so far, which are then forgotten.
  std::vector<LogRecord> take();
  // The texts of the records of one target.
  std::vector<std::string> texts(const std::string& target) const;

 private:
  class Sink;
  std::shared_ptr<Sink> sink_;
  std::vector<spdlog::sink_ptr> previous_sinks_;
  spdlog::level::level_enum previous_level_;
};

}  // namespace logging::testing
