// The home screen in a window on the test display: on the fake, the empty state and the device
// list photographed in every language, and the bottom bar by preference; with the real native
// library, the empty state, Refresh's dialog, the virtual glasses and the basic mode.

#include <gtest/gtest.h>

#include "app/services/native_bridge_service.h"
#include "app/services/storage_service.h"
#include "real_native_host.h"
#include "screen_window.h"
#include "tarn_common/app_router.h"

namespace tarn::app {
namespace {

class HomeScreenTest : public ::testing::Test, public ScreenWindow {};

TEST_F(HomeScreenTest, EmptyStateThenTheListInEveryLanguage) {
  show("HomeView");
  ASSERT_TRUE(wait_shown("emptyState"));
  EXPECT_EQ(text_of("noGlassesText"), "No glasses detected, please connect your glasses");
  EXPECT_TRUE(shows("tryWithoutGlassesButton"));
  EXPECT_FALSE(shows("connectOpenXrButton"));
  EXPECT_TRUE(shows("moreButton"));
  for (const char* code : {"en", "de", "es", "fr", "ja", "ru", "zh"}) {
    language_switch.select(code);
    photograph("home_empty");
  }
  language_switch.select("en");

  native_fake.connected = {native::ArDevice{"air", "XREAL Air 2 Pro", "XREAL", 0x3318, 0x0431, {}},
                           native::ArDevice{"rokid", "Rokid Max", "Rokid", 0x04D2, 0x162F, {}}};
  click("refreshButton");
  ASSERT_TRUE(wait_shown("deviceList"));
  EXPECT_EQ(text_of("device1"), "\U0001F453 Rokid Max");
  for (const char* code : {"en", "de"}) {
    language_switch.select(code);
    photograph("home_devices");
  }
  click("device0");
  ASSERT_TRUE(wait_shown("Dashboard"));
  EXPECT_EQ(devices.selected_device()->id, "air");
}

// Coming back from a page leaves the home header as it was: no room of the back button before
// the logo.
TEST_F(HomeScreenTest, BackFromAPageTheLogoIsWhereItWas) {
  show("HomeView");
  ASSERT_TRUE(wait_shown("appLogo"));
  ASSERT_TRUE(wait_settled());
  const double logo_x = find("appLogo")->mapToScene({0, 0}).x();
  click("moreButton");
  ASSERT_TRUE(wait_shown("MoreDashboard"));
  ASSERT_TRUE(wait_settled());
  click("closeButton");
  ASSERT_TRUE(wait_shown("HomeView"));
  ASSERT_TRUE(wait_settled());
  ASSERT_TRUE(QQuickTest::qWaitForPolish(&window));
  EXPECT_EQ(find("appLogo")->mapToScene({0, 0}).x(), logo_x);
  for (const char* code : {"en", "fr"}) {
    language_switch.select(code);
    photograph("home_back");
  }
}

// Refresh's dialog closes at a tap beside it, and that tap reaches what it lands on.
TEST_F(HomeScreenTest, ATapBesideRefreshsDialogClosesItAndOpensMore) {
  show("HomeView");
  ASSERT_TRUE(wait_shown("refreshButton"));
  click("refreshButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("dialogButton0"); }, 10000));
  QQuickItem* more = find("moreButton");
  ASSERT_TRUE(more);
  QTest::mouseClick(&window, Qt::LeftButton, {},
                    more->mapToScene(QPointF(more->width() / 2, more->height() / 2)).toPoint());
  ASSERT_TRUE(wait_shown("MoreDashboard"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shows("dialogButton0"); }, 10000));
}

TEST_F(HomeScreenTest, RemoteAndOpenXrPreferencesShowTheirButtonsInOrder) {
  storage.setShouldUseRemoteDevice(true);
  storage.setShouldUseOpenXrDevice(true);
  show("HomeView");
  ASSERT_TRUE(wait_shown("useWithRemoteButton"));
  EXPECT_FALSE(shows("tryWithoutGlassesButton"));
  const auto x = [&](const char* name) { return find(name)->mapToScene({0, 0}).x(); };
  EXPECT_LT(x("useWithRemoteButton"), x("connectOpenXrButton"));
  EXPECT_LT(x("connectOpenXrButton"), x("moreButton"));
  EXPECT_EQ(text_of("useWithRemoteButton"), "Use With Remote");
  language_switch.select("de");
  photograph("home_remote_openxr");
  language_switch.select("en");
  click("useWithRemoteButton");
  ASSERT_TRUE(wait_shown("dialogButton0"));
  EXPECT_EQ(text_of("dialogButton0"), "Disable Remote Device");
  click("dialogButton0");
  EXPECT_FALSE(storage.shouldUseRemoteDevice());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("dialogButton0"); }, 10000));
  EXPECT_TRUE(shows("useWithRemoteButton")) << "until the settings page closes";
  click("settingsButton");
  ASSERT_TRUE(wait_shown("SettingsView"));
  click("backButton");
  ASSERT_TRUE(wait_shown("tryWithoutGlassesButton"));
}

class HomeRealHostTest : public ::testing::Test, public RealNativeHost, public WindowProbe {
 protected:
  HomeRealHostTest() : WindowProbe(window) { rules_installed(host, home); }
  void start(const QByteArray& preferences) {
    home.write_preferences(preferences);
    root = std::make_unique<AppRoot>(host);
    ASSERT_TRUE(root->start());
    router = root->engine()->singletonInstance<common::AppRouter*>(
        qmlTypeId("TarnXR.Common", 1, 0, "Router"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("emptyState"); }, 20000))
        << router->currentScreen().toStdString();
  }
  std::unique_ptr<AppRoot> root;
  common::AppRouter* router = nullptr;
};

TEST_F(HomeRealHostTest, RefreshOpensTheDialogEachTimeAndTryWithoutGlassesListsOneDevice) {
  start(R"({"isFirstTime": false})");
  EXPECT_EQ(find("noGlassesText")->property("text").toString(),
            "No glasses detected, please connect your glasses");
  for (int i = 0; i < 2; ++i) {
    click("refreshButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("dialogButton0"); }, 20000));
    EXPECT_EQ(find("dialogButton1")->property("text").toString(), "USB Devices");
    click("dialogButton0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("dialogButton0"); }, 20000));
    EXPECT_EQ(router->currentScreen(), "HomeView");
  }
  auto& devices = root->locator().get<NativeBridgeService>();
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("tryWithoutGlassesButton"); }, 20000));
    click("tryWithoutGlassesButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentScreen() == "Dashboard"; }, 20000));
    router->go("HomeView", {}, false);
  }
  EXPECT_EQ(devices.devices().size(), 1u);
}

TEST_F(HomeRealHostTest, InBasicModeTheArViewOpensOverHome) {
  start(R"({"isFirstTime": false, "basicMode": true})");
  click("tryWithoutGlassesButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentScreen() == "ArView"; }, 20000));
  EXPECT_EQ(router->depth(), 2);
  router->pop();
  EXPECT_TRUE(QTest::qWaitFor([&] { return shows("deviceList"); }, 20000))
      << router->currentScreen().toStdString() << " with "
      << root->locator().get<NativeBridgeService>().devices().size() << " devices";
}

}  // namespace
}  // namespace tarn::app
