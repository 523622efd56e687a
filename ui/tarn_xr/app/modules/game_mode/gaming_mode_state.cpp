/*
 * Holds the endpoints and mouse settings of the game modes, looks after the VRto3D driver inside
 * SteamVR, and opens the connection view for a chosen mode. attach() loads the stored settings,
 * and loadSteamVrDriverInfo() fills driver_info_, which the install, uninstall and folder actions
 * rely on and which is read again after the driver changes on disk. An update runs from the
 * release check through a dialog and a download to install_archive(). Starting SteamVR first finds
 * the display and writes the driver's settings, while the other modes go straight to
 * open_connection(). Answers that come later hold a QPointer and stop if this object is gone.
 */
#include "app/modules/game_mode/gaming_mode_state.h"

#include <QStringList>

#include "app/modules/game_mode/server_config_rules.h"
#include "app/modules/game_mode/server_modes.h"
#include "app/modules/game_mode/vrto3d_driver_manager.h"
#include "app/modules/game_mode/vrto3d_json_manager.h"
#include "app/services/file_service.h"
#include "app/services/native_bridge_service.h"
#include "app/services/storage_service.h"
#include "tarn_common/app_router.h"
#include "tarn_common/log.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

QString endpoint(const NetworkProtocolConfig& config) {
  return QString::fromStdString(config.host) + u':' + QString::number(config.port);
}

QString auto_start_service(const QVariant& parameters) {
  // Parameters that are not a map, or lack the key, give an empty string, which autoStart()
  // matches to no mode.
  return parameters.toMap().value(QStringLiteral("auto_start_service")).toString();
}

QStringList to_list(const std::vector<std::string>& args) {
  QStringList list;
  for (const auto& arg : args)
    list << QString::fromStdString(arg);
  return list;
}

}  // namespace

GamingModeState::GamingModeState(QObject* parent) : QObject(parent) {}

void GamingModeState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return;
  auto* storage = common::service_for<StorageService>(engine);
  auto* router = common::service_for<common::AppRouter>(engine);
  // Storage and router are taken together or not at all. The SteamVR services are handed over even
  // when some are null, and their users check them.
  if (storage && router) attach(*storage, *router);
  attach_steam_vr({common::service_for<Vrto3dJsonManager>(engine),
                   common::service_for<Vrto3dDriverManager>(engine),
                   common::service_for<NativeBridgeService>(engine),
                   common::service_for<FileService>(engine),
                   common::service_for<common::Ui>(engine)});
}

void GamingModeState::attach_steam_vr(SteamVrServices services) {
  steam_vr_services_ = services;
}

QString GamingModeState::vrto3dVersion() const {
  // Empty both before the driver info is loaded and when it holds no version.
  if (!driver_info_ || !driver_info_->vrto3d_version) return {};
  return QString::fromStdString(driver_info_->vrto3d_version->text());
}

void GamingModeState::loadSteamVrDriverInfo() {
  Vrto3dJsonManager* vrto3d = steam_vr_services_.vrto3d;
  if (!vrto3d) return;
  driver_info_ = vrto3d->getSteamVrDriverInfo();
  vrto3d->loadVrto3dConfigPath();
  log::debug(QStringLiteral("SteamVR driver path: ") +
             QString::fromStdString(driver_info_->text()));
  // This emits changed(), which also announces the driver_info_ set above.
  refresh_auto_launch();
}

void GamingModeState::loadSteamVrDriverInfoAndCheckForUpdate() {
  loadSteamVrDriverInfo();
  // False keeps the check quiet: a newer version is still offered, but there is no message when
  // the driver is up to date.
  checkForSteamVrDriverUpdate(false);
}

// Gives done the latest stable version with the releases it came from. It gets nullopt without a
// release manager, when the fetch or the parse fails, and when there is no stable release; of
// these, the two failures are logged.
void GamingModeState::get_latest_stable_version(bool show_ui,
                                                std::function<void(LatestStable)> done) {
  Vrto3dDriverManager* releases = steam_vr_services_.releases;
  if (!releases) return done(std::nullopt);
  const auto fail = [done](const QString& error) {
    log::error(QStringLiteral("Error checking for SteamVR driver update: ") + error);
    done(std::nullopt);
  };
  releases->get_vrto3d_releases(show_ui, [fail, done](auto found) {
    if (!found) return fail(found.error());
    if (!found->latestStableRelease) return done(std::nullopt);
    const std::string name = found->latestStableRelease->releaseName.toStdString();
    // The version comes from the release's name, so a name that does not parse counts as a failed
    // check.
    auto version = vrto3d::parse_semantic_version(vrto3d::version_name_text(name));
    if (!version) return fail(QString::fromStdString(version.error()));
    // The releases travel with the version, so confirming the update needs no second fetch.
    done(std::pair{std::move(*version), std::move(*found)});
  });
}

void GamingModeState::checkForSteamVrDriverUpdate(bool showUi) {
  QPointer<GamingModeState> self(this);
  get_latest_stable_version(showUi, [self, showUi](LatestStable latest) {
    if (!self || !latest) return;
    common::Ui* ui = self->steam_vr_services_.ui;
    if (!ui) return;
    // The conditional yields a temporary optional, and the const reference keeps it alive to the
    // end of this lambda. Missing driver info and a missing version both end up as an empty one.
    const auto& installed = self->driver_info_ ? self->driver_info_->vrto3d_version : std::nullopt;
    // No installed version counts as outdated. With 4.1.0 installed and 4.2.0 released the dialog
    // is shown; with 4.2.0 or newer installed it is not.
    if (!installed || *installed < latest->first) {
      if (!self->storage_) return;
      common::InformationalDialogOptions options;
      options.confirm_text = locale::text("actionUpdate");
      // The releases are copied into the callback, since latest is gone by the time the user
      // confirms.
      options.on_confirm = [self, releases = latest->second] {
        if (self) self->install_steam_vr_driver(releases);
      };
      options.buttons.push_back(
          {locale::text("actionCancel"), [](common::DialogController& dialog) { dialog.close(); }});
      // The version is part of the key, so the dialog for 4.3.0 has a different key from the one
      // for 4.2.0.
      ui->present_informational_dialog(
          locale::text("gameModeDriverUpdateContent"), *self->storage_,
          locale::text("gameModeDriverUpdateTitle"),
          QStringLiteral("steamvr_driver_update_") + QString::fromStdString(latest->first.text()),
          std::move(options));
      return;
    }
    if (showUi) ui->presentSuccess(locale::text("gameModeDriverUpToDate"));
  });
}

void GamingModeState::install_steam_vr_driver(std::optional<Vrto3dReleases> releases) {
  if (!steamVrFound() || !steam_vr_services_.releases) return;
  // The update dialog passes the releases it already has; without them they are fetched here, with
  // the manager's UI on.
  if (releases) return offer_download(*releases);
  QPointer<GamingModeState> self(this);
  steam_vr_services_.releases->get_vrto3d_releases(true, [self](auto found) {
    if (!self) return;
    if (!found) return self->install_failed(found.error());
    self->offer_download(*found);
  });
}

void GamingModeState::offer_download(const Vrto3dReleases& releases) {
  // Checked again here because the fetch takes time: another download dialog may have opened or a
  // disk operation begun since. steamVrFound() also has to come before the path is dereferenced
  // below.
  if (download_dialog_ || disk_busy_ || !steamVrFound()) return;
  const QString folder = QString::fromStdString(*driver_info_->steamvr_driver_path);
  std::vector<DownloadItem> items;
  // Adds one entry for a release that exists. The stable one is added first, so it heads the list,
  // and with neither there is no dialog.
  const auto add = [&](const std::optional<Vrto3dReleaseData>& release, const char* title) {
    if (!release) return;
    items.push_back({release->driverDownloadUrl.value_or(QString()), QStringLiteral("VRto3D.zip"),
                     folder, locale::text(title, {release->releaseName}),
                     locale::text("gameModeReleaseDate", {release->updatedAt}), release->size,
                     release->digest});
  };
  add(releases.latestStableRelease, "gameModeStableRelease");
  add(releases.latestPreRelease, "gameModePreRelease");
  if (items.empty()) return;
  QPointer<GamingModeState> self(this);
  download_dialog_ = new FileDownloadDialogState(
      steam_vr_services_.releases->client(), std::move(items),
      [self](DownloadResult result) {
        if (!self) return;
        // deleteLater() and not delete, as the dialog state may still be running the code that
        // called this. The pointer is cleared before changed(), so listeners already see no
        // download.
        if (self->download_dialog_) self->download_dialog_->deleteLater();
        self->download_dialog_ = nullptr;
        emit self->changed();
        // An empty result carries neither a file nor an error, so there is nothing to install or
        // report. After that, the inner value is either the error or the archive's path.
        if (!result) return;
        if (!*result) return self->install_failed(result->error());
        self->install_archive(**result);
      },
      this);
  emit changed();
}

void GamingModeState::install_archive(const std::filesystem::path& archive) {
  if (!steamVrFound()) return;
  const std::filesystem::path drivers = *driver_info_->steamvr_driver_path;
  // While set, offer_download() and uninstallSteamVrDriver() refuse to begin, so an install and a
  // removal do not work on the driver folder together.
  disk_busy_ = true;
  QPointer<GamingModeState> self(this);
  steam_vr_services_.releases->install_driver_archive(archive, drivers, [self](auto installed) {
    if (!self) return;
    self->disk_busy_ = false;
    if (!installed) self->install_failed(installed.error());
    // Read again after a failure too, so that the state shown follows what is on disk and not what
    // was attempted.
    self->loadSteamVrDriverInfo();
  });
}

void GamingModeState::uninstallSteamVrDriver() {
  if (!vrto3dInstalled() || !steam_vr_services_.releases || disk_busy_) return;
  // A copy, because driver_info_ can be replaced by a reload while the removal runs.
  const std::filesystem::path folder = *driver_info_->vrto3d_path;
  disk_busy_ = true;
  QPointer<GamingModeState> self(this);
  steam_vr_services_.releases->uninstall_driver(folder, [self](auto removed) {
    if (!self) return;
    self->disk_busy_ = false;
    if (!removed) {
      log::error(QStringLiteral("Error uninstalling SteamVR driver: ") + removed.error());
      if (self->steam_vr_services_.ui)
        self->steam_vr_services_.ui->presentError(
            locale::text("gameModeUninstallDriverError", {removed.error()}));
    }
    self->loadSteamVrDriverInfo();
  });
}

void GamingModeState::install_failed(const QString& error) {
  log::error(QStringLiteral("Error installing SteamVR driver: ") + error);
  if (steam_vr_services_.ui)
    steam_vr_services_.ui->presentError(locale::text("gameModeInstallDriverError", {error}));
}

void GamingModeState::refresh_auto_launch() {
  // Callers make sure the manager is not null. A setting that cannot be read counts as off.
  const auto enabled = steam_vr_services_.vrto3d->isAutoLaunchEnabled();
  auto_launch_ = enabled.value_or(false);
  emit changed();
}

void GamingModeState::toggleAutoLaunch() {
  Vrto3dJsonManager* vrto3d = steam_vr_services_.vrto3d;
  if (!vrto3d) return;
  if (auto set = vrto3d->setAutoLaunchEnabled(!auto_launch_); !set)
    log::error(QStringLiteral("Could not change the auto-launch: ") + set.error());
  // The value is read back instead of flipped here, so after a failed write the switch still shows
  // the stored setting.
  refresh_auto_launch();
}

void GamingModeState::openDriversFolder() {
  if (steam_vr_services_.files && steamVrFound())
    steam_vr_services_.files->openFolder(
        QString::fromStdString(*driver_info_->steamvr_driver_path));
}

void GamingModeState::launchSteamVr() {
  // One launcher at a time: a call while the earlier process object is still held does nothing.
  if (launcher_) return;
  auto* process = new QProcess(this);
  launcher_ = process;
  connect(process, &QProcess::finished, this, [process](int code, QProcess::ExitStatus) {
    log::debug(QStringLiteral("Result: ") + QString::fromUtf8(process->readAllStandardOutput()));
    log::debug(QStringLiteral("Result: ") + QString::fromUtf8(process->readAllStandardError()));
    log::debug(QStringLiteral("Result: ") + QString::number(code));
    process->deleteLater();
  });
  connect(process, &QProcess::errorOccurred, this, [process](QProcess::ProcessError error) {
    // Qt emits no finished() for a process that failed to start, so that case cleans up here.
    // Other errors are left alone; a crash, for one, is followed by finished(), which logs and
    // deletes.
    if (error != QProcess::FailedToStart) return;
    log::debug(QStringLiteral("Result: ") + process->errorString());
    process->deleteLater();
  });
  // xdg-open hands the steam link to the desktop, so the exit code logged above is that of
  // xdg-open and not of SteamVR.
  process->start(QStringLiteral("xdg-open"), {QStringLiteral("steam://rungameid/") +
                                              QString::fromLatin1(vrto3d::kSteamVrAppId)});
}

void GamingModeState::editSteamVrConfig() {
  if (!router_ || !storage_) return;
  QPointer<GamingModeState> self(this);
  QVariantMap properties{{"host", QString::fromStdString(steam_vr_.host)},
                         {"port", steam_vr_.port}};
  if (steam_vr_services_.devices)
    properties.insert("device", steam_vr_services_.devices->selectedDeviceValue());
  router_->push(QStringLiteral("VrTo3dConfigManager"), properties, [self](const QVariant&) {
    if (!self) return;
    // The editor stores a changed endpoint itself.
    self->steam_vr_ = self->storage_->steamVRConfig();
    self->loadSteamVrDriverInfo();
    // Emitted here as well, because loadSteamVrDriverInfo() returns without a signal when there is
    // no manager, and the endpoint may have changed all the same.
    emit self->changed();
  });
}

void GamingModeState::startSteamVr() {
  if (!storage_ || !router_) return;
  // The first start opens the editor instead of launching. The mark is stored before the editor
  // opens, so the next start goes on even if nothing was edited.
  if (!storage_->isSteamVRConfigChecked()) {
    storage_->setSteamVRConfigChecked();
    editSteamVrConfig();
    return;
  }
  NativeBridgeService* devices = steam_vr_services_.devices;
  if (!devices || !devices->selected_device()) return;
  // A copy, so that both display look-ups ask about the same glasses even if the selection changes
  // meanwhile.
  const native::ArDevice device = *devices->selected_device();
  QPointer<GamingModeState> self(this);
  devices->getDisplayIndexForGlasses(device, [self, device](auto found) {
    if (!self) return;
    // The second member of the pair is the display index. If the glasses' display is not found,
    // the monitor view opens and the look-up is tried once more when it returns; if that fails
    // too, index 0 is used.
    if (found) return self->start_steam_vr_on(found->second);
    self->router_->push(QStringLiteral("MonitorSelectionView"),
                        {{"device", self->steam_vr_services_.devices->selectedDeviceValue()}},
                        [self, device](const QVariant&) {
                          if (!self) return;
                          self->steam_vr_services_.devices->getDisplayIndexForGlasses(
                              device, [self](auto again) {
                                if (self) self->start_steam_vr_on(again ? again->second : 0);
                              });
                        });
  });
}

void GamingModeState::start_steam_vr_on(int display_index) {
  log::debug(QStringLiteral("Selected display index: ") + QString::number(display_index));
  Vrto3dJsonManager* vrto3d = steam_vr_services_.vrto3d;
  if (!vrto3d) return;
  // Captures this without a guard, which holds because it is called before this method returns and
  // is not stored.
  const auto fail = [this](const char* key, const QString& error) {
    log::error(QStringLiteral("Could not start SteamVR: ") + error);
    if (steam_vr_services_.ui) steam_vr_services_.ui->presentError(locale::text(key, {error}));
  };
  // The whole configuration is loaded before the display index and port are set on it. If either
  // step fails, the error is shown and the connection view does not open.
  if (auto loaded = vrto3d->loadCompleteConfigFromJson(); !loaded)
    return fail("gameModeConfigLoadError", loaded.error());
  if (auto saved = vrto3d->setDefaultTarnXRSettings(display_index, steam_vr_.port); !saved)
    return fail("gameModeConfigSaveError", saved.error());
  open_connection(QStringLiteral("steamvr"));
}

void GamingModeState::attach(StorageService& storage, common::AppRouter& router) {
  // Plain pointers are kept, so the storage and the router must outlive their use here. The
  // configurations are held as members, and the save methods update both member and storage.
  storage_ = &storage;
  router_ = &router;
  steam_vr_ = storage.steamVRConfig();
  open_track_ = storage.openTrackConfig();
  web_socket_ = storage.webSocketHandlerConfig();
  mouse_ = storage.mouseEventHandlerConfig();
  emit changed();
}

QString GamingModeState::steamVrEndpoint() const {
  return endpoint(steam_vr_);
}
QString GamingModeState::openTrackEndpoint() const {
  return endpoint(open_track_);
}
QString GamingModeState::webSocketEndpoint() const {
  return QStringLiteral("ws://") + endpoint(web_socket_);
}
QString GamingModeState::sensitivity() const {
  return QString::fromStdString(decimal_text(mouse_.sensitivity));
}

NetworkProtocolConfig* GamingModeState::network(const QString& mode) {
  // The cast is sound because this object is not const here and the pointer leads to one of its
  // own members. Both overloads thus share one mapping from mode to configuration.
  return const_cast<NetworkProtocolConfig*>(std::as_const(*this).network(mode));
}

const NetworkProtocolConfig* GamingModeState::network(const QString& mode) const {
  if (mode == u"steamvr") return &steam_vr_;
  if (mode == u"opentrack") return &open_track_;
  if (mode == u"webxr") return &web_socket_;
  // The mouse mode has no endpoint, so it ends here together with unknown names, and callers have
  // to expect null.
  return nullptr;
}

QVariant GamingModeState::networkConfig(const QString& mode) const {
  const NetworkProtocolConfig* config = network(mode);
  if (!config) return {};
  return QVariantMap{{"host", QString::fromStdString(config->host)},
                     {"port", QString::number(config->port)}};
}

QVariant GamingModeState::checkNetwork(const QString& host, const QString& port) const {
  // Both fields are checked independently, so two errors can show at once; an empty text means the
  // field is valid.
  return QVariantMap{{"host", network_host_error(host).value_or(QString())},
                     {"port", network_port_error(port).value_or(QString())}};
}

bool GamingModeState::saveNetwork(const QString& mode, const QString& host, const QString& port) {
  NetworkProtocolConfig* config = network(mode);
  // A bad host or port, or a mode without an endpoint, returns false before anything is changed,
  // stored or signalled.
  if (!config || network_host_error(host) || network_port_error(port)) return false;
  *config = {host.trimmed().toStdString(), port.trimmed().toInt()};
  if (storage_) {
    // The address of the member tells which setting to store, so the mode's name is not compared a
    // second time. Without storage the change lasts only as long as this object.
    if (config == &steam_vr_) storage_->setSteamVRConfig(*config);
    if (config == &open_track_) storage_->setOpenTrackConfig(*config);
    if (config == &web_socket_) storage_->setWebSocketHandlerConfig(*config);
  }
  emit changed();
  return true;
}

QString GamingModeState::checkSensitivity(const QString& typed) const {
  return sensitivity_error(typed).value_or(QString());
}

bool GamingModeState::saveMouse(const QString& sensitivity, bool invert) {
  if (sensitivity_error(sensitivity)) return false;
  mouse_ = {sensitivity.trimmed().toDouble(), invert};
  if (storage_) storage_->setMouseEventHandlerConfig(mouse_);
  emit changed();
  return true;
}

void GamingModeState::start(const QString& mode) {
  const auto found = server_mode(mode);
  if (!found || !router_) return;
  // SteamVR needs a display and written settings first; start_steam_vr_on() calls
  // open_connection() when those are done.
  if (found->feature == AppFeature::steamVR) return startSteamVr();
  open_connection(mode);
}

void GamingModeState::open_connection(const QString& mode) {
  const auto found = server_mode(mode);
  // The mode must be a known one, as found is not checked: start() has looked it up already and
  // start_steam_vr_on() passes a fixed name. The mouse is handled apart because network() gives
  // null for it.
  const std::vector<std::string> args =
      found->server == ArServerType::mouse ? mouse_.get_args() : network(mode)->get_args();
  const char* title = mode == u"mouse"       ? "gameModeMouseHandler"
                      : mode == u"opentrack" ? "gameModeOpentrack"
                      : mode == u"steamvr"   ? "gameModeSteamVr"
                                             : "gameModeWebxrServer";
  router_->push(QStringLiteral("GameModeConnectionView"),
                {{"mode", mode},
                 {"serverArgs", to_list(args)},
                 {"modeTitle", locale::text(title)},
                 {"modeIcon", QString::fromUtf8(found->icon)}});
}

void GamingModeState::logAutoStart(const QVariant& parameters) const {
  log::info(QStringLiteral("Auto start service: ") + auto_start_service(parameters));
}

void GamingModeState::autoStart(const QVariant& parameters) {
  const QString service = auto_start_service(parameters);
  // Just these two modes may start by themselves; "mouse", "opentrack" or an empty name is
  // ignored.
  if (service == u"steamvr" || service == u"webxr") start(service);
}

}  // namespace tarn::app
