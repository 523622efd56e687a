/*
 * Starts the engine program with its check option, follows it through signals, and turns what it
 * printed into adapter counts and then into usable backends. run_gpu_check returns at once; the
 * result its callback gets can go straight into read_gpu_check, and a report accepted there goes
 * on to supported_backends.
 */
#include "app/services/gpu_check.h"

#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <memory>

#include "json/json.h"

// from_json in read_gpu_check needs this description, and a specialisation has to be declared
// before its first use.
template <>
struct json::Describe<tarn::app::GpuReport> {
  using T = tarn::app::GpuReport;
  static constexpr std::string_view name = "GpuReport";
  static constexpr auto fields = std::tuple{json::field("vulkan_adapters", &T::vulkan_adapters),
                                            json::field("dx12_adapters", &T::dx12_adapters)};
};

namespace tarn::app {

void run_gpu_check(const QString& program, std::chrono::milliseconds limit, QObject* owner,
                   GpuCheckDone done) {
  // Parented to the owner and deleted only once it has ended: a running QProcess is never
  // destroyed while it runs on its own.
  auto* process = new QProcess(owner);
  auto* timer = new QTimer(process);
  auto outcome = std::make_shared<std::optional<QString>>();
  // The process is released with deleteLater because this runs inside one of its own signals; the
  // timer, its child, goes with it.
  auto finish = [process, done = std::move(done)](std::expected<GpuCheckRun, QString> result) {
    process->deleteLater();
    done(std::move(result));
  };
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, process, [process, outcome, limit] {
    *outcome = QStringLiteral("the check did not end within %1 ms").arg(limit.count());
    process->kill();
  });
  QObject::connect(
      process, &QProcess::finished, process,
      [process, outcome, finish](int code, QProcess::ExitStatus status) {
        // Tested before the exit status, because a process killed at the limit also ends as a
        // crash and would be reported as a signal.
        if (*outcome) return finish(std::unexpected(**outcome));
        if (status == QProcess::CrashExit)
          return finish(std::unexpected(QStringLiteral("the check ended by signal %1").arg(code)));
        finish(GpuCheckRun{code, QString::fromUtf8(process->readAllStandardOutput()),
                           QString::fromUtf8(process->readAllStandardError())});
      });
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, finish](QProcess::ProcessError error) {
                     // A failed start brings no finished signal, so it is reported here. A crash
                     // brings both signals and is left to the handler above, or the callback would
                     // run twice.
                     if (error == QProcess::FailedToStart)
                       finish(std::unexpected(process->errorString()));
                   });
  timer->start(limit);
  process->start(program, {QStringLiteral("--check-gpu")});
}

// The order of the tests decides the error. Text on standard error fails the check even when the
// exit code is 0 and standard output holds a full report.
std::expected<GpuReport, QString> read_gpu_check(const std::expected<GpuCheckRun, QString>& run) {
  if (!run) return std::unexpected(run.error());
  if (run->exit_code != 0) return std::unexpected(QString());
  if (!run->standard_error.isEmpty()) return std::unexpected(run->standard_error);
  if (run->standard_output.isEmpty()) return std::unexpected(QStringLiteral("stdout is empty"));
  auto report = json::from_json<GpuReport>(run->standard_output.toStdString());
  if (!report) return std::unexpected(QString::fromStdString(report.error().text()));
  return *report;
}

// Counts of 0 Vulkan and 2 DX12 adapters give {false, true}.
std::optional<SupportedGpuBackends> supported_backends(const GpuReport& report) {
  if (report.vulkan_adapters == 0 && report.dx12_adapters == 0) return std::nullopt;
  return SupportedGpuBackends{report.vulkan_adapters > 0, report.dx12_adapters > 0};
}

}  // namespace tarn::app
