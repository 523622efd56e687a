/*
 * Runs the engine through QProcess and turns its events into lines and a single end report. Both
 * ways to end, on_finished() and a failed start in on_error(), meet in end(), which lets only the
 * first through.
 */
#include "app/services/engine_run.h"

#include <signal.h>

namespace tarn::app {

EngineRun::EngineRun(const QString& program, const QStringList& arguments, QObject* parent)
    : QObject(parent) {
  connect(&process_, &QProcess::readyReadStandardOutput, this, [this] {
    QStringList lines = out_.feed(process_.readAllStandardOutput());
    if (!lines.isEmpty()) emit standardOutput(lines);
  });
  connect(&process_, &QProcess::readyReadStandardError, this, [this] {
    QStringList lines = err_.feed(process_.readAllStandardError());
    if (!lines.isEmpty()) emit standardError(lines);
  });
  connect(&process_, &QProcess::finished, this, &EngineRun::on_finished);
  connect(&process_, &QProcess::errorOccurred, this, &EngineRun::on_error);
  process_.start(program, arguments);
  // After a failed start the id stays 0 and running() is already false.
  if (process_.waitForStarted()) pid_ = process_.processId();
}

EngineRun::~EngineRun() {
  // The members die in reverse order, so out_ and err_ are gone when QProcess kills the child; its
  // signals must not reach this object by then.
  process_.disconnect(this);
}

void EngineRun::terminate() {
  if (running() && pid_ > 0) ::kill(static_cast<pid_t>(pid_), SIGTERM);
}

void EngineRun::on_finished(int code, QProcess::ExitStatus status) {
  // The remaining output is drained first, so the last lines arrive before ended().
  QStringList out = out_.feed(process_.readAllStandardOutput()) + out_.finish();
  if (!out.isEmpty()) emit standardOutput(out);
  QStringList err = err_.feed(process_.readAllStandardError()) + err_.finish();
  if (!err.isEmpty()) emit standardError(err);
  // On Unix a crashed QProcess reports the signal in place of the exit code.
  end(status == QProcess::NormalExit ? EngineExit{code, std::nullopt}
                                     : EngineExit{std::nullopt, code});
}

void EngineRun::on_error(QProcess::ProcessError error) {
  // Other errors, such as a crash, are left to finished(); a failed start never emits it.
  if (error != QProcess::FailedToStart) return;
  start_error_ = process_.errorString();
  end(EngineExit{});
}

void EngineRun::end(EngineExit exit) {
  if (ended_) return;
  // Set before the signal, so that a slot sees running() as false.
  ended_ = true;
  emit ended(pid_, exit);
}

}  // namespace tarn::app
