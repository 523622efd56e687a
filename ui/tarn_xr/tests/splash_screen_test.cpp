// The first screen in a window on the test display: on the fake, the spinner, the way out, the
// missing items with their actions and the bars, photographed in English and German; with the
// real native library, the first-run page, then home.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "app/services/storage_service.h"
#include "real_native_host.h"
#include "screen_window.h"
#include "tarn_common/app_router.h"

namespace tarn::app {
namespace {

class SplashScreenTest : public ::testing::Test, public ScreenWindow {
 protected:
  ~SplashScreenTest() override { qputenv("PATH", path_); }
  void tools_only() {
    QDir().mkpath(home.path("bin"));
    for (const char* name : {"cp", "chmod"})
      QFile::link(QStringLiteral("/bin/") + name, home.path(QStringLiteral("bin/") + name));
    qputenv("PATH", home.path("bin").toUtf8());
  }
  QByteArray path_ = qgetenv("PATH");
};

TEST_F(SplashScreenTest, TheSpinnerShowsUntilTheChecksPassThenTheFirstRunPage) {
  install_rules();
  native_fake.hold_accessibility = true;
  show("SplashView");
  ASSERT_TRUE(wait_shown("splashSpinner"));
  EXPECT_FALSE(shows("missingItems"));
  EXPECT_FALSE(shows("allGranted"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !native_fake.pending.empty(); }, 10000));
  EXPECT_TRUE(shows("splashSpinner"));
  for (const auto& check : native_fake.pending)
    check.complete(true);
  ASSERT_TRUE(wait_shown("AppInfoView"));
  EXPECT_EQ(router.depth(), 1);

  router.go("SplashView", {}, false);
  for (const auto& check : native_fake.pending)
    check.complete(true);
  native_fake.hold_accessibility = false;
  router.go("SplashView", {}, false);
  EXPECT_TRUE(wait_shown("HomeView"));
}

TEST_F(SplashScreenTest, MissingItemsOfferTheirActionsInEveryLanguage) {
  native_fake.accessibility = false;
  native_fake.drivers = {false};
  show("SplashView");
  ASSERT_TRUE(wait_shown("missingItems"));
  for (const char* section : {"driverSection", "accessibilitySection", "udevSection"})
    EXPECT_TRUE(shows(section)) << section;
  EXPECT_FALSE(shows("splashSpinner"));
  for (const char* code : {"en", "de", "es", "fr", "ja", "ru", "zh"}) {
    language_switch.select(code);
    photograph("splash_missing");
  }
  language_switch.select("en");
  EXPECT_EQ(text_of("installDriverButton"), "Install/Verify VirtualDisplay Driver");

  click("installDriverButton");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return text_of("messageText") == "Failed to install drivers: Installer file not found";
      },
      10000))
      << text_of("messageText").toStdString();
  EXPECT_TRUE(native_fake.admin_runs.empty());
}

TEST_F(SplashScreenTest, RefreshSaysSoBeforeTheChecksAnswer) {
  native_fake.drivers = {false};
  show("SplashView");
  ASSERT_TRUE(wait_shown("missingItems"));
  native_fake.hold_accessibility = true;
  click("refreshButton");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return text_of("messageText") == "Refreshed permission status"; }, 10000));
  EXPECT_EQ(native_fake.pending.size(), 1u) << "the check has not answered yet";
}

TEST_F(SplashScreenTest, ADriverInstalledFromTheScreenEndsOnAllGranted) {
  install_rules();
  add_installer();
  native_fake.drivers = {false, true};
  show("SplashView");
  ASSERT_TRUE(wait_shown("driverSection"));
  click("installDriverButton");
  ASSERT_TRUE(wait_shown("allGranted"));
  EXPECT_EQ(text_of("allGrantedText"), "All permissions are granted, you can continue to the app");
  photograph("splash_all_granted");
  click("continueButton");
  EXPECT_TRUE(wait_shown("AppInfoView"));
}

TEST_F(SplashScreenTest, AStandInPromptInstallsTheRulesIntoTheTestFolder) {
  tools_only();
  QFile pkexec(home.path("bin/pkexec"));
  ASSERT_TRUE(pkexec.open(QIODevice::WriteOnly));
  pkexec.write("#!/bin/sh\nexec \"$@\"\n");
  pkexec.close();
  QFile udevadm(home.path("bin/udevadm"));
  ASSERT_TRUE(udevadm.open(QIODevice::WriteOnly));
  udevadm.write("#!/bin/sh\n");
  udevadm.close();
  for (QFile* tool : {&pkexec, &udevadm})
    tool->setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  show("SplashView");
  ASSERT_TRUE(wait_shown("udevSection"));
  click("udevButton");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return text_of("messageText") == "Updating Rules please refresh"; }, 20000))
      << text_of("messageText").toStdString();
  EXPECT_TRUE(usb_rules.installed());
  click("refreshButton");
  EXPECT_TRUE(wait_shown("AppInfoView"));
}

TEST_F(SplashScreenTest, WithoutThePromptTheDialogsCommandLandsOnTheClipboard) {
  tools_only();
  show("SplashView");
  ASSERT_TRUE(wait_shown("udevSection"));
  click("udevButton");
  ASSERT_TRUE(wait_shown("dialogButton1"));
  for (const char* code : {"en", "de"}) {
    language_switch.select(code);
    photograph("splash_udev_dialog");
  }
  language_switch.select("en");
  click("dialogButton1");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return text_of("messageText") == "Copied to clipboard"; }, 10000));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), usb_rules.manual_command());
}

class SplashRealHostTest : public ::testing::Test, public RealNativeHost {
 protected:
  SplashRealHostTest() { rules_installed(host, home); }
  void expect_start_on(const char* screen) {
    auto root = std::make_unique<AppRoot>(host);
    ASSERT_TRUE(root->start()) << home.log_text().toStdString();
    auto* router =
        root->engine()->singletonInstance<common::AppRouter*>(qmlTypeId("TarnXR", 1, 0, "Router"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentScreen() == screen; }, 20000))
        << router->currentScreen().toStdString() << home.app_log_text().toStdString();
    EXPECT_EQ(router->depth(), 1);
  }
};

TEST_F(SplashRealHostTest, AFreshHomeShowsTheFirstRunPage) {
  expect_start_on("AppInfoView");
}

TEST_F(SplashRealHostTest, TheNextStartGoesHome) {
  home.write_preferences(R"({"isFirstTime": false})");
  expect_start_on("HomeView");
}

}  // namespace
}  // namespace tarn::app
