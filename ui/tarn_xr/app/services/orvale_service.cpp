/*
 * Holds the engine's state for the UI and runs the entry points that start it. A start passes
 * through checks, argument JSON, the stop of an earlier engine and, where needed, a camera check
 * before the process is launched. Setters emit change signals, mostly just on a real change, and
 * the link and process code reports through the same setters. Most steps finish in callbacks,
 * which hold a QPointer to the service and give up if it is gone. init must run first, since it
 * creates the socket that the link server and messages need.
 */
#include "app/services/orvale_service.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "app/services/camera_permission.h"
#include "app/services/engine_run.h"
#include "app/services/native_bridge_service.h"
#include "app/services/orvale_command.h"
#include "app/services/orvale_process_request.h"
#include "app/services/storage_service.h"
#include "native_wire/text.h"
#include "tarn_common/log.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

QString assets_text(const std::vector<ImmersiveAsset>& assets) {
  QStringList items;
  for (const ImmersiveAsset& asset : assets)
    items << QStringLiteral("ImmersiveAsset(name: %1, path: %2)")
                 .arg(QString::fromStdString(asset.name), QString::fromStdString(asset.path));
  return QStringLiteral("[") + items.join(QStringLiteral(", ")) + QStringLiteral("]");
}

}  // namespace

// The device and virtual display services are not passed in here, so the code that uses them tests
// their pointers first.
OrvaleService::OrvaleService(StorageService& storage, FileService& files, common::Ui& ui,
                             native::NativeLibApi& native, OrvaleServiceOptions options,
                             QObject* parent)
    : QObject(parent),
      storage_(storage),
      files_(files),
      ui_(ui),
      native_(native),
      options_(std::move(options)) {}

// The runs are children: one still running is killed and waited for by its QProcess.
OrvaleService::~OrvaleService() = default;

QVariantList OrvaleService::immersiveAssetsList() const {
  QVariantList list;
  for (const ImmersiveAsset& asset : immersive_assets_)
    list << QVariantMap{{"name", QString::fromStdString(asset.name)},
                        {"path", QString::fromStdString(asset.path)}};
  return list;
}

// An invalid QVariant means that no settings have arrived. Otherwise cameraFov is present as a key
// even when the engine gave no value, and is then invalid itself.
QVariant OrvaleService::remoteGlassesSettingsValue() const {
  if (!remote_glasses_settings_) return {};
  QVariantMap value;
  value["cameraFov"] = remote_glasses_settings_->camera_fov
                           ? QVariant(*remote_glasses_settings_->camera_fov)
                           : QVariant();
  value["text"] = QString::fromStdString(native::text_of(*remote_glasses_settings_));
  return value;
}

// Returns early on an equal value, so repeated messages or resets don't emit the signal again. The
// setters below follow the same rule.
void OrvaleService::set_connected(bool value) {
  if (connected_ == value) return;
  connected_ = value;
  emit isOrvaleConnectedChanged();
}

void OrvaleService::set_connecting(bool value) {
  if (connecting_ == value) return;
  connecting_ = value;
  emit isOrvaleConnectingChanged();
}

void OrvaleService::set_calibrating(bool value) {
  if (calibrating_ == value) return;
  calibrating_ = value;
  emit isCalibratingChanged();
}

void OrvaleService::set_remote_glasses_settings(
    std::optional<native::GlassesSettingsUpdate> value) {
  if (remote_glasses_settings_ == value) return;
  remote_glasses_settings_ = std::move(value);
  emit remoteGlassesSettingsChanged();
}

// Unlike the setters above, this does not compare: each call saves the list and emits the signal,
// even when nothing changed.
void OrvaleService::set_immersive_assets(std::vector<ImmersiveAsset> assets) {
  immersive_assets_ = std::move(assets);
  log::debug(QStringLiteral("Setting immersive assets: ") + assets_text(immersive_assets_));
  storage_.setImmersiveAssets(immersive_assets_);
  emit immersiveAssetsChanged();
}

// Called when the current engine ends and by a stop that asks for a UI reset. The remote glasses
// settings are not touched; the Disconnected message clears those.
void OrvaleService::reset_engine_state() {
  set_connected(false);
  set_connecting(false);
  set_calibrating(false);
}

// Drops assets whose file no longer exists and saves the shorter list. With two stored assets and
// one file deleted, one remains, and putting the file back does not bring the entry back.
void OrvaleService::refresh_immersive_assets() {
  std::vector<ImmersiveAsset> kept;
  for (ImmersiveAsset& asset : storage_.immersiveAssets()) {
    if (QFileInfo(QString::fromStdString(asset.path)).isFile()) kept.push_back(std::move(asset));
  }
  set_immersive_assets(std::move(kept));
}

// Scales the wait, so 1000 ms at a scale of 0.01 becomes 10 ms, with any fraction of a millisecond
// cut off. With this as the timer's context, the callback is dropped if the service is destroyed
// first, so callbacks may capture this.
void OrvaleService::after(std::chrono::milliseconds wait, std::function<void()> then) {
  auto scaled = std::chrono::duration_cast<std::chrono::milliseconds>(wait * options_.wait_scale);
  QTimer::singleShot(scaled, this, std::move(then));
}

// A callback in the options takes the place of the system check.
bool OrvaleService::camera_access() const {
  return options_.camera_access ? options_.camera_access() : camera_access_granted();
}

// Calls then before returning and on denial too, so the caller decides whether to go on.
void OrvaleService::request_camera_permission(std::function<void(bool)> then) {
  // There is no prompt here: the status is the answer to the request too.
  bool granted = camera_access();
  log::debug(QStringLiteral("Camera permission status: ") +
             (granted ? QStringLiteral("granted") : QStringLiteral("denied")));
  if (!granted) {
    log::debug(QStringLiteral("Camera permission status after request: denied"));
    ui_.presentError(locale::text("settingsCameraPermissionPassthrough"));
  }
  then(granted);
}

// A failure to create the socket service is logged but does not stop init: start_ipc_server
// returns at once without a socket, the assets are still refreshed and done is called.
void OrvaleService::init(Done done) {
  QPointer<OrvaleService> self(this);
  native_.newSocketService().then(
      [self, done](native::BridgeResult<native::SocketServiceImpl> made) {
        if (!self) return;
        if (made) {
          self->socket_ = *made;
        } else {
          log::error(QStringLiteral("Failed to create the socket service: ") +
                     QString::fromStdString(made.error().text()));
        }
        self->start_ipc_server();
        self->refresh_immersive_assets();
        if (done) done();
      });
}

// Checks that there is a device and something to show, settles which windows are shown, and packs
// it all into CliArgs for startOrvaleCore. A refusal happens before the connecting state is set,
// so it has nothing to undo.
void OrvaleService::startFreeSetupOrvale(
    AppFeature feature, std::optional<std::string> orvale_display_setup, bool basic_mode,
    std::optional<std::pair<std::int32_t, std::int32_t>> fixed_row_column,
    std::optional<std::vector<native::RenderingWindow>> monitors, bool use_native_3dof, Done done) {
  auto refuse = [this, done](const QString& text) {
    log::error(QStringLiteral("Error starting Orvale: ") + text);
    ui_.presentError(text);
    if (done) done();
  };
  if (!devices_) return refuse(QStringLiteral("the device service is not there"));
  NativeBridgeService& devices = *devices_;
  const std::optional<native::ArDevice> device = devices.selected_device();
  if (!device) return refuse(locale::text("arConnectDeviceFirst"));
  // An OpenXr device works without a selected display. Its windows come from the plain monitor
  // list, and args.monitor stays empty.
  const bool needs_display =
      !std::holds_alternative<native::ar_device_type::OpenXr>(device->device_type);
  const std::optional<native::RenderingWindow> display = devices.selected_display();
  if (needs_display && !display) return refuse(locale::text("arAddDesktopFirst"));
  // A lambda rather than a stored list, because the windows must be read again after set_monitors
  // below has changed them.
  auto candidates = [&] {
    return needs_display ? devices.orvale_rendering_windows() : devices.monitors();
  };
  if (candidates().empty()) return refuse(locale::text("arAddDesktopFirst"));
  std::vector<native::RenderingWindow> shown;
  // A list from the caller is used as it is, without the enabling step.
  if (monitors) {
    shown = *monitors;
  } else {
    auto windows = candidates();
    // Steps in only when no window is enabled, so an existing choice is kept. With displays 1, 2
    // and 3 all disabled and 1 selected for the glasses, 2 and 3 are enabled and 1 is skipped.
    if (std::none_of(windows.begin(), windows.end(),
                     [](const auto& w) { return w.properties.enabled; })) {
      log::info(QStringLiteral("Enabling all monitors"));
      std::vector<native::RenderingWindow> enabled = devices.monitors();
      for (native::RenderingWindow& monitor : enabled) {
        if (needs_display && monitor.id == display->id) continue;
        monitor.properties.enabled = true;
      }
      devices.set_monitors(std::move(enabled));
    }
    shown = candidates();
  }
  // Done just before the assets are copied into the arguments, so the engine is not handed paths
  // to files deleted since init.
  refresh_immersive_assets();
  native::CliArgs args;
  if (needs_display) args.monitor = display;
  args.ar_device = device->device_type;
  args.fixed_row_column = fixed_row_column;
  args.initial_rendering_monitors = native::SharedList<native::RenderingWindow>(shown);
  args.orvale_display_setup = std::move(orvale_display_setup);
  std::vector<native::ImmersiveAsset> assets;
  for (const ImmersiveAsset& asset : immersive_assets_)
    assets.push_back({asset.name, asset.path});
  args.immersive_assets = native::SharedList<native::ImmersiveAsset>(assets);
  args.use_native_3dof = use_native_3dof;
  startOrvaleCore(feature, *device, basic_mode, args, std::move(done));
}

// Makes the failure handler shared by both start paths: it shows the error, ends the connecting
// state and calls done.
OrvaleService::Failed OrvaleService::start_failed(Done done) {
  QPointer<OrvaleService> self(this);
  return [self, done](const QString& error) {
    if (!self) return;
    self->ui_.presentError(locale::text("arError", {error}));
    self->set_connecting(false);
    if (done) done();
  };
}

// Connecting is set first and stays on through the whole chain. It ends with the engine's
// Connected message or on a failure.
void OrvaleService::startOrvaleCore(AppFeature feature, const native::ArDevice& device,
                                    bool basic_mode, const native::CliArgs& args, Done done) {
  if (options_.feature_used) options_.feature_used(feature, device);
  set_connecting(true);
  QPointer<OrvaleService> self(this);
  Failed failed = start_failed(done);
  native_.stringifyCliArgs(args).then([self, device, basic_mode, args, done, failed](auto json) {
    if (!self) return;
    if (!json) return failed(QString::fromStdString(json.error().text()));
    // The call itself worked but returned no text. This case is logged without an error dialog,
    // unlike a bridge error.
    if (!*json) {
      log::error(QStringLiteral("Failed to stringify cli args"));
      self->set_connecting(false);
      if (done) done();
      return;
    }
    ProcessRequest request;
    // Native 3DoF leaves the device type out, so the command is built without the device JSON.
    request.device_type = args.use_native_3dof ? std::nullopt : std::optional(device.device_type);
    request.startup_record = **json;
    request.basic_mode = basic_mode;
    request.use_native_3dof = args.use_native_3dof;
    // No UI reset here, as it would clear the connecting state set above.
    self->stopOrvaleProcessIfRunning(false, [self, request, done, failed] {
      if (!self) return;
      auto start = [self, request, done, failed] {
        self->start_orvale_process(request, done, failed);
      };
      StorageService& storage = self->storage_;
      // The camera matters just for passthrough and hand tracking; with both off, the start goes
      // ahead without asking.
      if (!storage.usePassthroughMode() && !storage.useHandTracking()) return start();
      self->request_camera_permission([self, start](bool granted) {
        // Denial does not cancel the start. Both settings are saved as off before start() runs,
        // and because the command builder reads them from storage afterwards, the engine starts
        // without them.
        if (!granted) {
          self->ui_.presentError(locale::text("arCameraPermissionRequired"));
          self->storage_.setUsePassthroughMode(false);
          self->storage_.setUseHandTracking(false);
        }
        start();
      });
    });
  });
}

// Takes the same stop-then-start path, but with a server and its arguments in place of a startup
// record. There is no camera check, and basic mode and native 3DoF keep their default of false.
void OrvaleService::startArServer(AppFeature feature, const native::ArDevice& device,
                                  ArServerType server, std::vector<std::string> server_args,
                                  Done done) {
  if (options_.feature_used) options_.feature_used(feature, device);
  set_connecting(true);
  QPointer<OrvaleService> self(this);
  Failed failed = start_failed(done);
  ProcessRequest request;
  request.device_type = device.device_type;
  request.server = server;
  request.server_args = std::move(server_args);
  stopOrvaleProcessIfRunning(false, [self, request, done, failed] {
    if (self) self->start_orvale_process(request, done, failed);
  });
}

// Without a connection there is no one to answer, so the request is skipped rather than sent and
// logged as failed.
void OrvaleService::syncGlassesSettingsFromOrvale() {
  if (connected_) sendMessageToOrvale(native::server_message::SyncGlassesSettings{});
}

}  // namespace tarn::app
