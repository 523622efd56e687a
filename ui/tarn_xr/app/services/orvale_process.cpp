// OrvaleService: the engine process, its command line and the GPU check.

#include <QFileInfo>

#include "app/services/engine_process.h"
#include "app/services/engine_run.h"
#include "app/services/file_service.h"
#include "app/services/gpu_check.h"
#include "app/services/orvale_command.h"
#include "app/services/orvale_process_request.h"
#include "app/services/orvale_service.h"
#include "app/services/storage_service.h"
#include "app/services/virtual_display_service.h"
#include "native_wire/text.h"
#include "tarn_common/log.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

// Gives a stale engine time to go away before the stop carries on.
constexpr std::chrono::milliseconds kAfterKill{100};
constexpr std::chrono::milliseconds kGpuCheckLimit{10000};

QString bridge_text(const native::BridgeError& error) {
  return QString::fromStdString(error.text());
}

// The items between "[" and "]", separated by ", ".
QString list_text(const QStringList& items) {
  return QStringLiteral("[") + items.join(QStringLiteral(", ")) + QStringLiteral("]");
}

}  // namespace

// 0 stands for no current run, matching the pid of a run that failed to start.
std::int64_t OrvaleService::current_pid() const {
  return current_ ? current_->pid() : 0;
}

// Checks for the binary, builds the command line, then launches. The started callback means that
// the process exists, not that the engine has connected; the connecting state lasts until its
// Connected message. The failed callback must be set, as it is called without a test, while
// started may be empty.
void OrvaleService::start_orvale_process(ProcessRequest request, Done started, Failed failed) {
  const QString program = files_.orvaleBinary();
  if (!QFileInfo(program).isFile()) {
    ui_.presentError(locale::text("arServerMissing", {program}));
    set_connecting(false);
    // The error is already on screen and connecting is cleared, so the caller is just told that
    // the attempt is over. Calling failed here would show a second error.
    if (started) started();
    return;
  }
  QPointer<OrvaleService> self(this);
  get_orvale_command(request, [self, program, started, failed](auto command) {
    if (!self) return;
    if (!command) return failed(command.error());
    log::debug(QStringLiteral("Starting Orvale with ") + list_text(*command));
    // The run is a child of the service, so it can't outlive it. Later it is deleted from
    // on_engine_ended; a run that never started is deleted right here instead.
    auto* run = new EngineRun(program, *command, self);
    if (run->pid() == 0) {
      QString problem = run->start_error();
      run->deleteLater();
      return failed(problem);
    }
    self->handle_orvale_process(run);
    if (started) started();
  });
}

// Builds the command in a chain: Vulkan choice, glasses config, device type, IMU filter, then
// assembly. The first text that can't be made ends the chain through fail, so done gets either a
// full command or an error.
void OrvaleService::get_orvale_command(const ProcessRequest& request, CommandDone done) {
  // The reads in their order: the IMU filter, the Vulkan flag, use6dof; then the texts.
  struct Build {
    OrvaleStartRequest start;
    OrvaleCommandSettings settings;
    std::optional<native::ArDeviceType> device_type;
    std::optional<ImuFilterType> filter;
  };
  // Shared, because the steps may finish after this method has returned, and each adds its part to
  // the same object.
  auto build = std::make_shared<Build>();
  build->start.basic_mode = request.basic_mode;
  build->start.startup_record = request.startup_record;
  build->start.server = request.server;
  build->start.server_args = request.server_args;
  build->start.use_native_3dof = request.use_native_3dof;
  build->device_type = request.device_type;
  // Left empty with native 3DoF, which makes with_filter skip the conversion and go straight to
  // assembly.
  if (!request.use_native_3dof) build->filter = storage_.getImuFilterType();
  build->settings.assets_folder = files_.bundledOrvaleAssetsPath();

  QPointer<OrvaleService> self(this);
  auto fail = [done](const native::BridgeError& error) {
    done(std::unexpected(bridge_text(error)));
  };
  get_resolved_use_vulkan([self, build, done, fail](bool use_vulkan) {
    if (!self) return;
    StorageService& storage = self->storage_;
    build->settings.use_vulkan = use_vulkan;
    // Native 3DoF overrides the stored 6DoF choice without changing it.
    const bool use6dof = build->start.use_native_3dof ? false : storage.use6dof();
    build->settings.dx12_compiler = storage.dx12CompilerPreference();
    build->settings.use_low_power_gpu = storage.useLowPowerGpu();
    build->settings.use_passthrough_mode = storage.usePassthroughMode();
    build->settings.use_hand_tracking = storage.useHandTracking();
    native::GlassesConfig config =
        orvale_glasses_config(build->start.use_native_3dof, use6dof, self->viture_stat_enabled_);
    // The later steps hold this reference and the shared build rather than self, so the API object
    // must outlive calls in flight.
    native::NativeLibApi& native = self->native_;
    // The app:: prefix selects the free function; without it the name would find the member of the
    // same name.
    auto assemble = [build, done] { done(app::get_orvale_command(build->start, build->settings)); };
    auto with_filter = [&native, build, assemble, fail] {
      if (!build->filter) return assemble();
      native.imuFilterTypeToJsonString(to_native(*build->filter))
          .then([build, assemble, fail](auto text) {
            if (!text) return fail(text.error());
            build->settings.imu_filter_json = *text;
            assemble();
          });
    };
    auto with_device = [&native, build, with_filter, fail] {
      if (!build->device_type) return with_filter();
      native.arDeviceTypeToJsonString(*build->device_type)
          .then([build, with_filter, fail](auto text) {
            if (!text) return fail(text.error());
            build->start.device_type_json = *text;
            with_filter();
          });
    };
    native.glassesConfigToJsonString(config).then([build, with_device, fail](auto text) {
      if (!text) return fail(text.error());
      build->settings.glasses_config_json = *text;
      with_device();
    });
  });
}

// The backends are looked up just when the preference depends on them, so done may run before this
// returns or after a check of several seconds.
void OrvaleService::get_resolved_use_vulkan(std::function<void(bool)> done) {
  const GpuBackendPreference preference = storage_.gpuBackendPreference();
  if (!needs_gpu_backends(preference)) return done(resolved_use_vulkan(preference, std::nullopt));
  get_supported_gpu_backends([preference, done](std::optional<SupportedGpuBackends> backends) {
    log::debug(QStringLiteral("Supported GPU Backends: ") +
               (backends ? QString::fromStdString(backends->text()) : QStringLiteral("null")));
    // A failed check arrives here as nullopt and still yields a choice, so it doesn't stop the
    // engine start.
    done(resolved_use_vulkan(preference, backends));
  });
}

void OrvaleService::get_supported_gpu_backends(
    std::function<void(std::optional<SupportedGpuBackends>)> done) {
  // Only a successful check is stored, at the end of this method. After a timeout or a failure the
  // next call checks again.
  if (auto cached = storage_.supportedGpuBackends()) return done(cached);
  log::info(QStringLiteral("Checking gpu backend"));
  QPointer<OrvaleService> self(this);
  auto limit =
      std::chrono::duration_cast<std::chrono::milliseconds>(kGpuCheckLimit * options_.wait_scale);
  run_gpu_check(files_.orvaleBinary(), limit, this, [self, done](auto run) {
    if (!self) return;
    auto report = read_gpu_check(run);
    // An empty error text adds no detail line; the general line is logged either way.
    if (!report) {
      if (!report.error().isEmpty())
        log::error(QStringLiteral("Failed to check gpu backend: ") + report.error());
      log::error(QStringLiteral("Failed to check gpu backend"));
      return done(std::nullopt);
    }
    auto backends = supported_backends(*report);
    if (!backends) {
      log::error(QStringLiteral("No gpu backend found"));
      return done(std::nullopt);
    }
    self->storage_.setSupportedGpuBackends(*backends);
    done(backends);
  });
}

// Makes the run the current one and stores its pid, so a later stop can find the process even when
// current_ no longer points to it.
void OrvaleService::handle_orvale_process(EngineRun* run) {
  const std::int64_t pid = run->pid();
  storage_.setOrvaleProcessId(pid);
  current_ = run;
  log::info(QStringLiteral("OrvaleProcess id: %1").arg(pid));
  connect(run, &EngineRun::standardOutput, this, &OrvaleService::on_engine_output);
  connect(run, &EngineRun::standardError, this, &OrvaleService::on_engine_error);
  // The run is captured along with the pid, because on_engine_ended must tell which run ended
  // after a newer one has taken its place.
  connect(run, &EngineRun::ended, this, [this, run](std::int64_t ended_pid, EngineExit exit) {
    on_engine_ended(run, ended_pid, exit);
  });
}

void OrvaleService::on_engine_output(const QStringList& lines) {
  for (const QString& line : lines)
    log::info(QStringLiteral("Stdout ") + line);
}

void OrvaleService::on_engine_error(const QStringList& lines) {
  for (const QString& line : lines)
    log::debug(QStringLiteral("StdErr: ") + line);
  // The lines are searched as one chunk, so a panic spread over several lines opens one dialog
  // with the surrounding text.
  QString chunk = lines.join(u'\n');
  if (chunk.contains(QStringLiteral("panicked"))) ui_.presentErrorDialog(chunk);
}

// Handles the end of current and replaced runs alike; both are deleted here. Say run 500 was
// stopped and run 620 started: when the end of 500 arrives, it differs from 620 and is ignored.
// Otherwise it would clear the state and stored id of the new engine.
void OrvaleService::on_engine_ended(EngineRun* run, std::int64_t pid, const EngineExit& exit) {
  run->deleteLater();
  const std::int64_t current = current_pid();
  // The pointer is compared too, since the system can give a new process the pid of an old one.
  if (pid != current || run != current_) {
    log::info(QStringLiteral("Ignoring OrvaleExitCode from stale process %1 (current %2)")
                  .arg(pid)
                  .arg(current_ ? QString::number(current) : QStringLiteral("null")));
    return;
  }
  // Without an exit code the process was ended by a signal, logged as 0 if that is not known
  // either.
  if (exit.code) {
    log::info(QStringLiteral("OrvaleExitCode: %1").arg(*exit.code));
  } else {
    log::info(
        QStringLiteral("OrvaleExitCode: none, ended by signal %1").arg(exit.signal.value_or(0)));
  }
  // The run is forgotten before the state reset, so slots reacting to the reset signals find no
  // current engine.
  current_ = nullptr;
  storage_.setOrvaleProcessId(std::nullopt);
  reset_engine_state();
}

// Stops the run of this session and also a process left under the stored id. With 4120 stored and
// current, it is simply terminated; with 4120 stored and no current run, it is treated as stale
// and handled first. The done callback runs last in every case, after the optional removal of
// virtual displays.
void OrvaleService::stopOrvaleProcessIfRunning(bool reset_ui, Done done,
                                               bool remove_virtual_displays) {
  if (reset_ui) reset_engine_state();
  // Capturing this is sound for the delayed call too, because after() drops its timer when the
  // service is destroyed.
  auto stop_current = [this, done, remove_virtual_displays] {
    if (current_) current_->terminate();
    // Cleared without waiting for the exit. The end of this run then counts as stale in
    // on_engine_ended, which still deletes it.
    current_ = nullptr;
    storage_.setOrvaleProcessId(std::nullopt);
    if (!remove_virtual_displays || !virtual_displays_) {
      if (done) done();
      return;
    }
    // removeAll reports its own failures and always completes.
    virtual_displays_->removeAll(done);
  };
  auto stored = storage_.orvaleProcessId();
  if (!stored || (current_ && *stored == current_pid())) return stop_current();
  log::info(QStringLiteral("Killing stale Orvale process: %1").arg(*stored));
  // Forgotten whatever the outcome below, so the same id is not tried again at the next stop.
  storage_.setOrvaleProcessId(std::nullopt);
  switch (terminate_stale_engine(*stored, files_.orvaleBinary())) {
    case StaleEngine::Terminated:
      // Only a process that was really terminated needs the pause; the other outcomes go on to
      // stop_current at once.
      return after(kAfterKill, stop_current);
    case StaleEngine::Gone:
      break;
    case StaleEngine::NotOurs:
      log::info(QStringLiteral("Process %1 is not the engine %2, left running")
                    .arg(*stored)
                    .arg(files_.orvaleBinary()));
      break;
    case StaleEngine::Refused:
      log::error(
          QStringLiteral("Error stopping Orvale process: the process %1 cannot be terminated")
              .arg(*stored));
      break;
  }
  stop_current();
}

}  // namespace tarn::app
