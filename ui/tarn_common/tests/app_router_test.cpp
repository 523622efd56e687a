/*
 * Checks the router's stack, locations and results through its public methods, with QSignalSpy
 * counting the resets sent to the view. Each test starts from a fresh fixture with an unnamed "/"
 * route and the chain home, dashboard, game-mode, in which each later route names the one before
 * as its parent. HomeView alone has a registered page; other screens resolve to the fallback.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "tarn_common/app_router.h"
#include "test_support.h"

namespace tarn::common {
namespace {

class RouterTest : public ::testing::Test {
 protected:
  RouterTest() {
    ui_testing::ensure_application();
    router.set_routes({{"/", "", "", "SplashView", false, false},
                       {"/home", "home", "", "HomeView", false, false},
                       {"/dashboard", "dashboard", "home", "Dashboard", true, false},
                       {"/game-mode", "game-mode", "dashboard", "GamingModeView", true, true}});
    router.set_fallback_page(QUrl("qrc:/placeholder.qml"));
    router.register_screen("HomeView", QUrl("qrc:/home.qml"));
  }

  AppRouter router;
};

TEST_F(RouterTest, FullLocationsJoinTheAncestorsPaths) {
  EXPECT_EQ(router.full_location("home"), "/home");
  EXPECT_EQ(router.full_location("dashboard"), "/home/dashboard");
  EXPECT_EQ(router.full_location("game-mode"), "/home/dashboard/game-mode");
  EXPECT_EQ(router.full_location("nowhere"), "");
}

TEST_F(RouterTest, FirstMountShowsTheInitialLocation) {
  QSignalSpy resets(&router, &AppRouter::stackReset);
  EXPECT_FALSE(router.has_context());
  router.mount();
  EXPECT_TRUE(router.has_context());
  EXPECT_EQ(router.screens(), QStringList{"SplashView"});
  ASSERT_EQ(resets.count(), 1);
  // Argument 1 of stackReset is the animation flag; the initial page appears without animation.
  EXPECT_FALSE(resets[0][1].toBool());
  router.unmount();
  router.mount();
  // A second mount keeps the stack, so no further reset is sent.
  EXPECT_EQ(resets.count(), 1);
}

TEST_F(RouterTest, GoLeavesNothingToGoBackToAndPushDoes) {
  router.mount();
  router.go("HomeView");
  EXPECT_EQ(router.depth(), 1);
  EXPECT_FALSE(router.canPop());
  // The handler type is spelled out because a bare {} would fit both push overloads.
  router.push("SettingsView", {}, AppRouter::ResultHandler{});
  EXPECT_TRUE(router.canPop());
  EXPECT_EQ(router.currentScreen(), "SettingsView");
  EXPECT_EQ(router.page_of("SettingsView"), QUrl("qrc:/placeholder.qml"));
  EXPECT_EQ(router.page_of("HomeView"), QUrl("qrc:/home.qml"));
  router.pop();
  // The second pop meets a single page and is refused, so HomeView stays.
  router.pop();
  EXPECT_EQ(router.screens(), QStringList{"HomeView"});
}

TEST_F(RouterTest, PushCompletesWithTheValueThePageClosesWith) {
  router.mount();
  router.go("GamingModeView");
  std::vector<QVariant> results;
  auto record = [&](const QVariant& value) { results.push_back(value); };
  router.push("MonitorSelectionView", {}, record);
  router.pop(QVariantMap{{"name", "HDMI-1"}});
  router.push("MonitorSelectionView", {}, record);
  router.pop();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].toMap().value("name"), "HDMI-1");
  // Closing without a value still calls the handler, with an invalid QVariant.
  EXPECT_FALSE(results[1].isValid());
}

TEST_F(RouterTest, NamedNavigationStacksTheAncestors) {
  router.mount();
  QVariantMap device{{"id", "xreal-air"}};
  ASSERT_TRUE(router.goNamed("game-mode", device, {{"auto_start_service", "webxr"}}));
  EXPECT_EQ(router.screens(), (QStringList{"HomeView", "Dashboard", "GamingModeView"}));
  EXPECT_EQ(router.location(), "/home/dashboard/game-mode?auto_start_service=webxr");
  router.pop();
  EXPECT_EQ(router.currentScreen(), "Dashboard");
  router.pop();
  EXPECT_EQ(router.currentScreen(), "HomeView");

  // The ampersand must be escaped, or the value would read as two query items.
  ASSERT_TRUE(router.goNamed("game-mode", device, {{"note", "a b&c"}}));
  EXPECT_EQ(router.location(), "/home/dashboard/game-mode?note=a%20b%26c");
  ASSERT_TRUE(router.goNamed("game-mode", device));
  EXPECT_EQ(router.location(), "/home/dashboard/game-mode");
}

TEST_F(RouterTest, NamedNavigationRefusesAMissingDeviceOrRoute) {
  router.mount();
  EXPECT_FALSE(router.goNamed("game-mode"));
  // A device is given here, so the refusal comes from the unknown name alone.
  EXPECT_FALSE(router.goNamed("no-such-route", QVariantMap{{"id", "x"}}));
  EXPECT_EQ(router.screens(), QStringList{"SplashView"});
}

TEST_F(RouterTest, PagesReceiveTheirArguments) {
  router.mount();
  // Created after mount, so the initial reset is not counted.
  QSignalSpy resets(&router, &AppRouter::stackReset);
  router.goNamed("game-mode", QVariantMap{{"id", "rokid"}}, {{"auto_start_service", "steamvr"}});
  ASSERT_EQ(resets.count(), 1);
  QVariantList pages = resets[0][0].toList();
  ASSERT_EQ(pages.size(), 3);
  // Pages are listed from the bottom up, so index 2 is the game-mode page.
  QVariantMap top = pages[2].toMap().value("properties").toMap();
  EXPECT_EQ(top.value("device").toMap().value("id"), "rokid");
  EXPECT_EQ(top.value("parameters").toMap().value("auto_start_service"), "steamvr");
  // The home page receives no device, although it is part of the same navigation.
  EXPECT_FALSE(pages[0].toMap().value("properties").toMap().contains("device"));
}

}  // namespace
}  // namespace tarn::common
