#pragma once

// One run of the engine program as a child of the UI host: started without a shell, with the
// UI host's environment and working folder; its output arrives as whole lines and its end, by
// an exit code or a signal, once. The QProcess lives until the child has ended.

#include <QObject>
#include <QProcess>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "app/services/output_lines.h"

namespace tarn::app {

// How a run ended: an exit code, or the signal that ended it.
struct EngineExit {
  std::optional<int> code;
  std::optional<int> signal;
};

class EngineRun : public QObject {
  Q_OBJECT

 public:
  // Starts `program`; a start that fails still ends once, with `start_error` set.
  EngineRun(const QString& program, const QStringList& arguments, QObject* parent = nullptr);
  // A child still running is killed and waited for, without reports.
  ~EngineRun() override;

  std::int64_t pid() const { return pid_; }
  bool running() const { return !ended_; }
  const QString& start_error() const { return start_error_; }
  // SIGTERM, without waiting for the end.
  void terminate();

 signals:
  // The lines one read of that stream completed.
  void standardOutput(const QStringList& lines);
  void standardError(const QStringList& lines);
  void ended(std::int64_t pid, EngineExit exit);

 private:
  void on_finished(int code, QProcess::ExitStatus status);
  void on_error(QProcess::ProcessError error);
  void end(EngineExit exit);

  QProcess process_;
  OutputLines out_;
  OutputLines err_;
  std::int64_t pid_ = 0;
  bool ended_ = false;
  QString start_error_;
};

}  // namespace tarn::app
