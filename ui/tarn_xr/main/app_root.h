#pragma once

// The composition root of the UI host: creates the singleton services in their fixed order,
// each initialised before the next, registers them with the service locator and the screens,
// mounts the root screen into the runner's window and shows it, and runs the close flow.

#include <QObject>
#include <QQmlEngine>

#include <filesystem>
#include <functional>
#include <memory>

#include "app/host.h"
#include "app/services/endpoints.h"
#include "http_transfer/http_client.h"
#include "tarn_common/service_locator.h"

namespace tarn::common {
class AppRouter;
class AppService;
class Ui;
class WindowControl;
}  // namespace tarn::common

namespace tarn::locale {
class Localisation;
}

namespace tarn::app {

class AnalyticsService;
class Capabilities;
class DeepLinkService;
class FileService;
class HotkeyService;
class X11GlobalHotkeys;
class InAppUpdateService;
class LanguageSwitch;
class NativeBridgeService;
class NativeLibrary;
class OrvaleService;
class PolyHavenService;
class Screens;
class StorageService;
class SupportLinks;
class TarnAnalytics;
class UsageStore;
class TrayService;
class UserFeedbackService;
class UsbRules;
class VirtualDisplayService;
class Vrto3dDriverManager;
class Vrto3dJsonManager;

class AppRoot : public QObject, public AppInstance {
  Q_OBJECT

 public:
  explicit AppRoot(const HostContext& host);
  ~AppRoot() override;

  bool start() override;
  void receive_second_start(const QStringList& arguments) override;

  const common::ServiceLocator& locator() const { return locator_; }
  QQmlEngine* engine() const { return engine_.get(); }
  QObject* main_app() const { return main_app_.get(); }

 private:
  void init_common_services();
  void create_singletons();
  bool mount_main_app();
  void on_window_close();
  // Stops the engine and removes the virtual displays, then runs `then`.
  void close_in_order(std::function<void()> then);
  // The update's install after an orderly close: the new version started, this one ended; on
  // failure the window comes back with the error.
  void install_update(const std::filesystem::path& package, const QString& version);
  void save_screenshot_when_asked();
  // What the desktop entry starts: the installed launcher, else this program.
  QString started_program() const;
  // An installed version that started this far confirms its update.
  void report_healthy_start() const;

  HostContext host_;
  common::ServiceLocator locator_;

  std::unique_ptr<NativeLibrary> native_;
  std::unique_ptr<common::AppRouter> router_;
  std::unique_ptr<common::Ui> ui_;
  std::unique_ptr<common::WindowControl> window_control_;
  Endpoints endpoints_;
  std::unique_ptr<UsageStore> usage_;
  std::unique_ptr<SupportLinks> links_;
  std::unique_ptr<TarnAnalytics> analytics_client_;
  std::unique_ptr<UserFeedbackService> feedback_;
  std::unique_ptr<http::HttpClient> http_;
  std::unique_ptr<InAppUpdateService> updates_;
  std::unique_ptr<common::AppService> app_service_;
  std::unique_ptr<FileService> files_;
  std::unique_ptr<DeepLinkService> deep_links_;
  std::unique_ptr<StorageService> storage_;
  std::unique_ptr<locale::Localisation> localisation_;
  std::unique_ptr<AnalyticsService> analytics_;
  std::unique_ptr<TrayService> tray_;
  std::unique_ptr<Vrto3dJsonManager> vrto3d_;
  std::unique_ptr<Vrto3dDriverManager> vrto3d_releases_;
  std::unique_ptr<X11GlobalHotkeys> desktop_hotkeys_;
  std::unique_ptr<HotkeyService> hotkeys_;
  std::unique_ptr<PolyHavenService> poly_haven_;
  std::unique_ptr<OrvaleService> orvale_;
  std::unique_ptr<NativeBridgeService> native_bridge_;
  std::unique_ptr<VirtualDisplayService> virtual_displays_;
  std::unique_ptr<Capabilities> capabilities_;
  std::unique_ptr<LanguageSwitch> language_switch_;
  std::unique_ptr<Screens> screens_;
  std::unique_ptr<UsbRules> usb_rules_;

  // Destroyed first: the screens go before the services they use.
  std::unique_ptr<QQmlEngine> engine_;
  std::unique_ptr<QObject> main_app_;
};

}  // namespace tarn::app
