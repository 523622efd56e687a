#pragma once

// The state of the game mode screen: the stored records of the four server modes as the cards
// show them, the Save of their dialogs, the starts (each opens the connection screen with the
// record held at the tap), the link's `auto_start_service`, and the SteamVR card's driver line,
// chips, start and configuration editor, and the driver's install, update check and removal.

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

#include "app/models/server_configs.h"
#include "app/modules/game_mode/file_download_dialog.h"
#include "app/modules/game_mode/vrto3d_releases.h"
#include "vrto3d/steam_discovery.h"

namespace tarn::common {
class AppRouter;
class Ui;
}  // namespace tarn::common

namespace tarn::app {

class FileService;
class NativeBridgeService;
class StorageService;
class Vrto3dDriverManager;
class Vrto3dJsonManager;

struct SteamVrServices {
  Vrto3dJsonManager* vrto3d = nullptr;
  Vrto3dDriverManager* releases = nullptr;
  NativeBridgeService* devices = nullptr;
  FileService* files = nullptr;
  common::Ui* ui = nullptr;
};

class GamingModeState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // "127.0.0.1:4242"
  Q_PROPERTY(QString steamVrEndpoint READ steamVrEndpoint NOTIFY changed)
  Q_PROPERTY(QString openTrackEndpoint READ openTrackEndpoint NOTIFY changed)
  // "ws://127.0.0.1:4242"
  Q_PROPERTY(QString webSocketEndpoint READ webSocketEndpoint NOTIFY changed)
  // "2000.0"
  Q_PROPERTY(QString sensitivity READ sensitivity NOTIFY changed)
  Q_PROPERTY(bool invert READ invert NOTIFY changed)
  // SteamVR's drivers folder was found: the card shows the driver line and the chips.
  Q_PROPERTY(bool steamVrFound READ steamVrFound NOTIFY changed)
  Q_PROPERTY(bool vrto3dInstalled READ vrto3dInstalled NOTIFY changed)
  // "3.9.1", or "" when it is not known.
  Q_PROPERTY(QString vrto3dVersion READ vrto3dVersion NOTIFY changed)
  // Read from the driver's file each time the driver information loads or the chip is tapped;
  // off while it cannot be read.
  Q_PROPERTY(bool autoLaunchEnabled READ autoLaunchEnabled NOTIFY changed)
  // The download dialog while it is open, else null.
  Q_PROPERTY(tarn::app::FileDownloadDialogState* downloadDialog READ downloadDialog NOTIFY changed)

 public:
  explicit GamingModeState(QObject* parent = nullptr);

  void attach(StorageService& storage, common::AppRouter& router);
  void attach_steam_vr(SteamVrServices services);
  void classBegin() override {}
  void componentComplete() override;

  QString steamVrEndpoint() const;
  QString openTrackEndpoint() const;
  QString webSocketEndpoint() const;
  QString sensitivity() const;
  bool invert() const { return mouse_.invert; }
  bool steamVrFound() const { return driver_info_ && driver_info_->steamvr_driver_path; }
  bool vrto3dInstalled() const { return driver_info_ && driver_info_->vrto3d_path; }
  QString vrto3dVersion() const;
  bool autoLaunchEnabled() const { return auto_launch_; }
  FileDownloadDialogState* downloadDialog() const { return download_dialog_; }

  // {host, port} of "steamvr", "opentrack" or "webxr", as the dialog fills its fields.
  Q_INVOKABLE QVariant networkConfig(const QString& mode) const;
  // {host, port}: the text key of each field's message, or "" when it is valid.
  Q_INVOKABLE QVariant checkNetwork(const QString& host, const QString& port) const;
  // Valid fields only: the record (host trimmed) replaces the mode's and is stored.
  Q_INVOKABLE bool saveNetwork(const QString& mode, const QString& host, const QString& port);
  // The text key of the sensitivity's message, or "" when it is valid.
  Q_INVOKABLE QString checkSensitivity(const QString& typed) const;
  Q_INVOKABLE bool saveMouse(const QString& sensitivity, bool invert);

  // Opens the connection screen of the mode with the record held now; "steamvr" is
  // `startSteamVr`.
  Q_INVOKABLE void start(const QString& mode);
  // The driver information afresh, and the configuration folder with it; when the screen opens.
  Q_INVOKABLE void loadSteamVrDriverInfo();
  // When the screen opens: the driver information, then the update check without the progress
  // indicator and without the "up to date" message.
  Q_INVOKABLE void loadSteamVrDriverInfoAndCheckForUpdate();
  // The releases (fetched when none are given), the download dialog, and the checked archive
  // put in place of the driver folder; the installed driver stays until the new one is whole.
  Q_INVOKABLE void installSteamVrDriver() { install_steam_vr_driver(std::nullopt); }
  void install_steam_vr_driver(std::optional<Vrto3dReleases> releases);
  Q_INVOKABLE void uninstallSteamVrDriver();
  // Offers the latest stable release when it is newer than the installed driver (or none is
  // installed), in the informational dialog "steamvr_driver_update_<version>".
  Q_INVOKABLE void checkForSteamVrDriverUpdate(bool showUi = false);
  using LatestStable = std::optional<std::pair<vrto3d::SemanticVersion, Vrto3dReleases>>;
  // The latest stable release's version (its name without a leading "v") with the releases;
  // none, logged, on any failure.
  void get_latest_stable_version(bool show_ui, std::function<void(LatestStable)> done);
  Q_INVOKABLE void toggleAutoLaunch();
  Q_INVOKABLE void openDriversFolder();
  // "xdg-open steam://rungameid/250820", no shell; its output and exit code are logged.
  Q_INVOKABLE void launchSteamVr();
  // The first start opens the editor; later ones ask for the glasses' display (the monitor
  // choice when there is none), write the driver's SteamVR settings and start the UDP server.
  Q_INVOKABLE void startSteamVr();
  Q_INVOKABLE void editSteamVrConfig();
  // After the first frame: "steamvr" or "webxr" exactly starts that mode, anything else nothing.
  Q_INVOKABLE void autoStart(const QVariant& parameters);
  Q_INVOKABLE void logAutoStart(const QVariant& parameters) const;

 signals:
  void changed();

 private:
  NetworkProtocolConfig* network(const QString& mode);
  const NetworkProtocolConfig* network(const QString& mode) const;
  void refresh_auto_launch();
  void start_steam_vr_on(int display_index);
  void open_connection(const QString& mode);
  void offer_download(const Vrto3dReleases& releases);
  void install_archive(const std::filesystem::path& archive);
  void install_failed(const QString& error);

  StorageService* storage_ = nullptr;
  common::AppRouter* router_ = nullptr;
  NetworkProtocolConfig steam_vr_;
  NetworkProtocolConfig open_track_;
  NetworkProtocolConfig web_socket_;
  MouseEventHandlerConfig mouse_;
  SteamVrServices steam_vr_services_;
  std::optional<vrto3d::SteamVrDriverResult> driver_info_;
  bool auto_launch_ = false;
  QPointer<QProcess> launcher_;
  QPointer<FileDownloadDialogState> download_dialog_;
  // An install or removal is changing the driver folder.
  bool disk_busy_ = false;
};

}  // namespace tarn::app
