// The first screen's checks and actions on the native library's fake: where it leads, what it
// asks, and what the user is told.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "screen_fixture.h"

namespace tarn::app {
namespace {

// Checks SplashState's decisions and messages with no page drawn: the fake's answers and the rules
// file are set, attach runs the checks, and the test reads the state, router, bars and dialogs.
// The fake mostly answers at once, so expectations can follow a call directly; kWaitMs limits, in
// milliseconds, the one wait that uses it. Fixture state carries over between rounds of a loop, so
// each round resets what it depends on.
constexpr int kWaitMs = 10000;

class SplashStateTest : public ::testing::Test, public ScreenHome {};

TEST_F(SplashStateTest, TheChecksDecideWhetherTheScreenLeaves) {
  struct Case {
    const char* name;
    bool accessibility;
    bool driver;
    bool rules;
    bool windows_arm;
    bool test_signing;
    bool leaves;
    int test_signing_calls;
  };
  for (const Case& c : {
           Case{"all_granted", true, true, true, false, true, true, 0},
           Case{"no_accessibility", false, true, true, false, true, false, 0},
           Case{"no_driver", true, false, true, false, true, false, 0},
           Case{"no_usb_rules", true, true, false, false, true, false, 0},
           Case{"test_signing_off_does_not_hold_it", true, true, true, true, false, true, 1},
           Case{"arm_without_driver_asks_test_signing", true, false, true, true, false, false, 1},
       }) {
    SCOPED_TRACE(c.name);
    // A case that leaves ends on another screen, so each one starts back on the splash.
    router.go("SplashView", {}, false);
    native_fake.accessibility = c.accessibility;
    native_fake.drivers = {c.driver};
    native_fake.test_signing = c.test_signing;
    native_fake.test_signing_calls = 0;
    // An earlier case may have left the rules in place, and the case without them needs them gone;
    // QFile::copy also does not overwrite an existing file.
    QFile::remove(usb_rules.target());
    if (c.rules) install_rules();

    SplashState state;
    // Connected before attach, because the checks answer inside that call and a later spy would
    // miss the signal.
    QSignalSpy changed(&state, &SplashState::changed);
    state.attach(splash_services(c.windows_arm));
    // Only leaving is compared, not the target: the first case that leaves goes to the first-run
    // page, the later one to home.
    EXPECT_EQ(router.currentScreen() != "SplashView", c.leaves);
    EXPECT_EQ(changed.size(), c.leaves ? 0 : 1);
    EXPECT_TRUE(state.checked());
    EXPECT_EQ(state.accessibilityGranted(), c.accessibility);
    EXPECT_EQ(state.driverInstalled(), c.driver);
    EXPECT_EQ(state.udevInstalled(), c.rules);
    // Without windows_arm, signing counts as active unasked. With it the answer decides: in the
    // last case false || !true is false.
    EXPECT_EQ(state.testSigningActive(), c.test_signing || !c.windows_arm);
    EXPECT_EQ(native_fake.test_signing_calls, c.test_signing_calls);
  }
}

TEST_F(SplashStateTest, TheFirstPassLeadsToTheFirstRunPageThenHome) {
  install_rules();
  for (const char* expected : {"AppInfoView", "HomeView"}) {
    router.go("SplashView", {}, false);
    // Storage is shared by both rounds: the first clears isFirstTime, so the second round's new
    // state goes home.
    SplashState state;
    state.attach(splash_services());
    EXPECT_EQ(router.currentScreen(), expected);
    EXPECT_EQ(router.depth(), 1);
    // Later checks of a splash that has left do nothing.
    router.go("SplashView", {}, false);
    // The router was put back on the splash so that a navigation by the old state would be
    // visible.
    state.checkPermissions();
    state.goToHome();
    EXPECT_EQ(router.currentScreen(), "SplashView");
  }
  EXPECT_FALSE(storage.isFirstTime());
}

TEST_F(SplashStateTest, RefreshSaysSoBeforeTheChecksAnswer) {
  install_rules();
  router.go("SplashView", {}, false);
  // With nothing missing, attach would already leave the splash, and there would be nothing to
  // refresh.
  native_fake.accessibility = false;
  SplashState state;
  state.attach(splash_services());
  // Held only after attach, whose own check was answered at once, so the single pending entry
  // belongs to refresh.
  native_fake.hold_accessibility = true;
  state.refresh();
  EXPECT_EQ(bar_texts(), QStringList{"Refreshed permission status"});
  ASSERT_EQ(native_fake.pending.size(), 1u);
  native_fake.pending.front().complete(true);
  EXPECT_EQ(router.currentScreen(), "AppInfoView");
}

TEST_F(SplashStateTest, ApplicationComingBackChecksAgain) {
  SplashState state;
  state.attach(splash_services());
  // attach has already run a check, so the calls are compared with the count at this point.
  const int before = native_fake.accessibility_calls;
  emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_EQ(native_fake.accessibility_calls, before + 1);
  emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
  EXPECT_EQ(native_fake.accessibility_calls, before + 1);
}

TEST_F(SplashStateTest, WithoutTheInstallerNothingRunsAndTheBarSaysWhy) {
  install_rules();
  native_fake.drivers = {false};
  SplashState state;
  state.attach(splash_services());
  state.installDisplayDriver();
  EXPECT_EQ(bar_texts(), QStringList{"Failed to install drivers: Installer file not found"});
  EXPECT_TRUE(native_fake.admin_runs.empty());
}

TEST_F(SplashStateTest, ADriverThatAppearsAfterInstallingEndsOnAllGranted) {
  install_rules();
  add_installer();
  router.go("SplashView", {}, false);
  // attach takes the false; the check after the installation takes the true.
  native_fake.drivers = {false, true};
  SplashState state;
  state.attach(splash_services());
  ASSERT_FALSE(state.allGranted());
  state.installDisplayDriver();
  ASSERT_TRUE(QTest::qWaitFor([&] { return state.driverInstalled(); }, kWaitMs));
  EXPECT_TRUE(state.allGranted());
  EXPECT_EQ(router.currentScreen(), "SplashView") << "it stays until Continue";
  EXPECT_EQ(native_fake.admin_runs,
            std::vector<std::string>{"installer.bat in " +
                                     files.virtualDisplayDriverFolder().toStdString()});
  EXPECT_TRUE(bar_texts().isEmpty());
  state.goToHome();
  EXPECT_EQ(router.currentScreen(), "AppInfoView");
}

TEST_F(SplashStateTest, ARefusedElevatedRunGivesOneBar) {
  add_installer();
  native_fake.drivers = {false};
  native_fake.admin_error = "the user said no";
  SplashState state;
  state.attach(splash_services());
  state.installDisplayDriver();
  EXPECT_EQ(bar_texts(), QStringList{"Failed to install drivers: Failed to install drivers"});
  EXPECT_FALSE(state.driverInstalled());
}

TEST_F(SplashStateTest, OnArmWithoutTestSigningTheInstallAsksFirstAndCancelRunsNothing) {
  add_installer();
  native_fake.drivers = {false};
  native_fake.test_signing = false;
  SplashState state;
  state.attach(splash_services(true));
  state.installDisplayDriver();
  ASSERT_EQ(dialogs.size(), 1);
  const QVariantMap dialog = dialogs.at(0).at(1).toMap();
  EXPECT_EQ(dialog["title"], "Driver Signature Required");
  EXPECT_EQ(dialog["buttons"].toStringList(), (QStringList{"Cancel", "Proceed Anyway"}));
  EXPECT_TRUE(dialog["content"].toString().endsWith(
      "\n\nDo you want to proceed with the installation anyway?"));
  ui.dialogAction(dialogs.at(0).at(0).toInt(), 0);
  EXPECT_TRUE(native_fake.admin_runs.empty());

  state.installDisplayDriver();
  // Entries are not taken from the list here, so the second dialog is at index 1 and is answered
  // by its own id.
  ASSERT_EQ(dialogs.size(), 2);
  ui.dialogAction(dialogs.at(1).at(0).toInt(), 1);
  // Two install calls, one run: only the answer Proceed Anyway, button index 1, starts the
  // installer.
  EXPECT_EQ(native_fake.admin_runs.size(), 1u);
}

TEST_F(SplashStateTest, ARefusedAccessibilityRequestSaysItCouldNotVerify) {
  install_rules();
  native_fake.accessibility = false;
  SplashState state;
  state.attach(splash_services());
  native_fake.request_answer = false;
  state.requestAccessibilityPermission();
  EXPECT_EQ(bar_texts(), QStringList{"Unable to verify permission status"});
  native_fake.request_answer = true;
  state.requestAccessibilityPermission();
  // The fake's accessibility is still false, so the grant comes from the request's own answer and
  // not from another check.
  EXPECT_TRUE(state.allGranted());
  EXPECT_EQ(bar_texts().size(), 1);
}

TEST_F(SplashStateTest, WithoutThePromptTheRulesDialogCopiesTheCommand) {
  const QByteArray path = qgetenv("PATH");
  // With PATH on a folder this test never creates, the prompt's program is not found and the
  // dialog is offered instead.
  qputenv("PATH", home.path("no-tools").toUtf8());
  SplashState state;
  state.attach(splash_services());
  state.installUsbRules();
  // Restored before the first ASSERT, which returns from the test on failure and would leave the
  // changed PATH to later tests.
  qputenv("PATH", path);
  ASSERT_EQ(dialogs.size(), 1);
  const QVariantMap dialog = dialogs.at(0).at(1).toMap();
  EXPECT_EQ(dialog["title"], "Install USB Udev Rules");
  EXPECT_EQ(dialog["content"],
            "Run this command in terminal as root:\n\n" + usb_rules.manual_command());
  EXPECT_EQ(dialog["buttons"].toStringList(), (QStringList{"Close", "Copy"}));
  ui.dialogAction(dialogs.at(0).at(0).toInt(), 1);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), usb_rules.manual_command());
  EXPECT_EQ(bar_texts(), QStringList{"Copied to clipboard"});
}

}  // namespace
}  // namespace tarn::app
