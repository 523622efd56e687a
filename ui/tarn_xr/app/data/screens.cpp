/*
 * Fills the router with the app's routes and with the QML page of each screen, and decides where
 * the splash screen leads. Routes, pages and `leaveSplash` are tied together only by screen names
 * written as strings, which the compiler does not check. A name therefore has to be spelled the
 * same in the route table, in its registration and in each call to `go`.
 */
#include "app/data/screens.h"

#include <QUrl>

#include "app/services/storage_service.h"

namespace tarn::app {

namespace {

// The closing slash is needed, since paths are appended directly: "home/HomeView.qml" gives
// "qrc:/TarnXR/app/modules/home/HomeView.qml".
const QString kModules = QStringLiteral("qrc:/TarnXR/app/modules/");

}  // namespace

std::vector<common::Route> in_app_routes() {
  // The third column repeats the second column of another row: "game-mode" names "dashboard",
  // which names "home". Renaming a second column means changing the rows that refer to it. The
  // fourth column must match a name registered below.
  return {
      {"/", "", "", "SplashView", false, false},
      {"/home", "home", "", "HomeView", false, false},
      {"/dashboard", "dashboard", "home", "Dashboard", true, false},
      {"/game-mode", "game-mode", "dashboard", "GamingModeView", true, true},
  };
}

void register_screens(common::AppRouter& router) {
  router.set_routes(in_app_routes());
  router.set_fallback_page(QUrl(kModules + "placeholder/PlaceholderPage.qml"));
  // More screens are registered than have a route; "UpdateView" and "AppInfoView", for example,
  // appear only here and not in the route table. The folder need not resemble the screen name
  // either: "LicenceView" lies in "settings".
  router.register_screen("LanguageSelectionView",
                         QUrl(kModules + "language/LanguageSelectionView.qml"));
  router.register_screen("UpdateView", QUrl(kModules + "update/UpdateView.qml"));
  router.register_screen("SplashView", QUrl(kModules + "splash/SplashView.qml"));
  router.register_screen("HomeView", QUrl(kModules + "home/HomeView.qml"));
  router.register_screen("Dashboard", QUrl(kModules + "dashboard/Dashboard.qml"));
  router.register_screen("MoreDashboard", QUrl(kModules + "dashboard/MoreDashboard.qml"));
  router.register_screen("GlassesOsdView", QUrl(kModules + "glasses_osd/GlassesOsdView.qml"));
  router.register_screen("ArView", QUrl(kModules + "ar_view/ArView.qml"));
  router.register_screen("GlassesSettings",
                         QUrl(kModules + "glasses_settings/GlassesSettings.qml"));
  router.register_screen("ImuFilterSelectionView",
                         QUrl(kModules + "imu_filter/ImuFilterSelectionView.qml"));
  router.register_screen("GamepadView", QUrl(kModules + "game_mode/GamepadView.qml"));
  router.register_screen("GamingModeView", QUrl(kModules + "game_mode/GamingModeView.qml"));
  router.register_screen("GameModeConnectionView",
                         QUrl(kModules + "game_mode/GameModeConnectionView.qml"));
  router.register_screen("VrTo3dConfigManager",
                         QUrl(kModules + "game_mode/VrTo3dConfigManager.qml"));
  router.register_screen("SettingsView", QUrl(kModules + "settings/SettingsView.qml"));
  router.register_screen("LicenceView", QUrl(kModules + "settings/LicenceView.qml"));
  router.register_screen("ManageHotkey", QUrl(kModules + "hotkey/ManageHotkey.qml"));
  router.register_screen("HandGestureSettingsView",
                         QUrl(kModules + "hand_gesture/HandGestureSettingsView.qml"));
  router.register_screen("AppInfoView", QUrl(kModules + "app_info/AppInfoView.qml"));
  router.register_screen("DetectUsbView", QUrl(kModules + "usb/DetectUsbView.qml"));
  router.register_screen("OrvaleGpuSettingsView", QUrl(kModules + "gpu/OrvaleGpuSettingsView.qml"));
  router.register_screen("AddVirtualDisplays",
                         QUrl(kModules + "display_selection/AddVirtualDisplays.qml"));
  router.register_screen("MonitorSelectionView",
                         QUrl(kModules + "display_selection/MonitorSelectionView.qml"));
  router.register_screen("SavedSetups", QUrl(kModules + "display_advanced_setup/SavedSetups.qml"));
  router.register_screen("WebXRView", QUrl(kModules + "webxr_view/WebXRView.qml"));
  router.register_screen("ManageEnvironment",
                         QUrl(kModules + "manage_environment/ManageEnvironment.qml"));
  router.register_screen("PolyHavenBrowserPage",
                         QUrl(kModules + "manage_environment/PolyHavenBrowserPage.qml"));
}

void Screens::leaveSplash() {
  // The flag is read before it is changed, and changed before navigating, so a later start takes
  // the other branch even if the user never gets past AppInfoView.
  if (storage_.isFirstTime()) {
    storage_.setIsFirstTime();
    router_.go(QStringLiteral("AppInfoView"), {}, false);
  } else {
    router_.go(QStringLiteral("HomeView"), {}, false);
  }
}

}  // namespace tarn::app
