// The whole start-up of the UI code in a window on the test display: the services in their
// order, the first screen shown, a second start, a leftover engine id, the language switch and
// the close flow.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/services/language_switch.h"
#include "app/services/storage_service.h"
#include "app/services/virtual_display_service.h"
#include "main/app_root.h"
#include "tarn_common/app_router.h"
#include "test_support.h"

namespace tarn::app {
namespace {

// Starts the complete application root against a host built by hand: a window, launch arguments, a
// program folder with the library linked in, and a quit callback that counts its calls. Each test
// creates the root itself, because the folder and the saved preferences have to be in place before
// start() runs. Results are read from the object tree, the service locator and the application
// log. Work that finishes later is awaited through the event loop.
class AppRootTest : public ::testing::Test {
 protected:
  AppRootTest() {
    window.setGeometry(10, 10, 1280, 720);
    host.window = &window;
    host.arguments = {"tarnxr://webxr"};
    host.program_folder = home.path("program");
    host.quit = [this] { ++quits; };
    // The folder has to exist first, as QFile::link does not create it. Without the library in
    // this folder start() fails, as the test with the empty folder shows.
    QDir().mkpath(host.program_folder);
    QFile::link(QStringLiteral(BRISEL_LIBRARY), host.program_folder + "/libbrisel.so");
  }

  QQuickItem* find_item(const char* name) const {
    // Searches the object tree by objectName, so hidden items are found as well; shows_screen adds
    // the visibility check.
    return root ? root->main_app()->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
  }
  // The device service has made its handles once it lists the monitors.
  bool devices_ready() const {
    return QTest::qWaitFor(
        [&] { return home.app_log_text().contains("Refreshed Available Monitors"); }, 20000);
  }
  bool shows_screen(const char* name) const {
    auto* item = find_item(name);
    return item && item->isVisible();
  }

  TestHome home;
  QQuickWindow window;
  HostContext host;
  int quits = 0;
  // Declared last and so destroyed first, while the window and the host it was started with still
  // exist.
  std::unique_ptr<AppRoot> root;
};

TEST_F(AppRootTest, StartsServicesInOrderAndShowsTheFirstScreen) {
  root = std::make_unique<AppRoot>(host);
  ASSERT_TRUE(root->start());
  // The comparison is exact and ordered, so a service that is added, dropped or moved has to be
  // changed here too.
  EXPECT_EQ(root->locator().order(),
            (QStringList{"UserFeedbackService", "InAppUpdateService", "AppService", "FileService",
                         "DeepLinkService", "StorageService", "AnalyticsService", "TrayService",
                         "Vrto3dJsonManager", "HotkeyService", "PolyHavenService", "OrvaleService",
                         "NativeBridgeService", "VirtualDisplayService"}));
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.title(), "TarnXR");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows_screen("SplashView"); }, 10000));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  QImage shot = window.grabWindow();
  ASSERT_FALSE(shot.isNull());
  shot.save(QString::fromLocal8Bit(qgetenv("TEST_OUTPUT_DIR")) + "/app_first_screen.png");
  // Two points of different colour show that something was drawn; a blank window would have the
  // same colour at both.
  EXPECT_NE(shot.pixel(5, 5), shot.pixel(60, 60));

  // The link from the launch arguments is handled some time after start(), so it is awaited. The
  // link of a second start is logged before receive_second_start returns.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return home.app_log_text().contains("AppDeepLink: tarnxr://webxr"); }, 2000));
  root->receive_second_start({"tarnxr://steamvr"});
  EXPECT_TRUE(home.app_log_text().contains("AppDeepLink: tarnxr://steamvr"));
}

TEST_F(AppRootTest, WithoutTheNativeLibraryTheStartEndsBeforeAnyWindow) {
  host.program_folder = home.path("empty");
  root = std::make_unique<AppRoot>(host);
  EXPECT_FALSE(root->start());
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(root->main_app(), nullptr);
  QFile log(home.path("xdg_data_home/tarnxr/tarnxr.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("Native library: ")) << "the failure is in the fallback log";
}

TEST_F(AppRootTest, LeftoverIdOfAnotherProgramIsForgottenNotKilled) {
  QProcess other;
  other.start("/bin/sleep", {"30"});
  ASSERT_TRUE(other.waitForStarted());
  // Written before the root exists, so that start() finds the id of a live process that is not the
  // engine.
  home.write_preferences(
      QStringLiteral(R"({"orvaleProcessId": %1})").arg(other.processId()).toUtf8());
  root = std::make_unique<AppRoot>(host);
  ASSERT_TRUE(root->start());
  // The log line appears even though the process is spared. That it is still running after 200 ms,
  // checked next, is the proof.
  EXPECT_TRUE(home.app_log_text().contains(
      QStringLiteral("Killing stale Orvale process: %1").arg(other.processId())));
  EXPECT_FALSE(other.waitForFinished(200));
  other.kill();
  other.waitForFinished();
}

TEST_F(AppRootTest, LanguageSwitchRebuildsTheTextsAtOnce) {
  root = std::make_unique<AppRoot>(host);
  ASSERT_TRUE(root->start());
  ASSERT_TRUE(QTest::qWaitFor([&] { return find_item("continueButton") != nullptr; }, 10000));
  // The same pointer is read after each switch: retranslation updates the text of the existing
  // button and does not rebuild the screen. It happens inside select(), so no wait is needed.
  auto* button = find_item("continueButton");
  EXPECT_EQ(button->property("text").toString(), "Continue");
  // Asks the engine for the singleton its screens resolve, so the switch takes the same path as
  // one made in the UI.
  auto& switcher = *root->engine()->singletonInstance<LanguageSwitch*>(
      qmlTypeId("TarnXR", 1, 0, "LanguageSwitch"));
  switcher.select("de");
  EXPECT_EQ(button->property("text").toString(), "Weiter");
  switcher.select("ja");
  EXPECT_EQ(button->property("text").toString(), "続行");
  switcher.select("");
  EXPECT_EQ(button->property("text").toString(), "Continue");
  EXPECT_FALSE(root->locator().get<StorageService>().appLocale());
}

TEST_F(AppRootTest, ClosingTheWindowWithoutVirtualDisplaysRemovesNothing) {
  root = std::make_unique<AppRoot>(host);
  ASSERT_TRUE(root->start());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Closing before the device service is ready would not exercise the clean-up, so both closing
  // tests wait for it.
  ASSERT_TRUE(devices_ready());
  window.close();
  // The window disappears at once, while quit follows later, when the close flow has ended.
  EXPECT_FALSE(window.isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return quits == 1; }, 10000));
  EXPECT_EQ(window.handle(), nullptr);
  // With no virtual display the removal step is skipped altogether, so its log line is missing;
  // the next test expects that line.
  EXPECT_FALSE(home.app_log_text().contains("Removing all virtual displays"));
  EXPECT_FALSE(home.app_log_text().contains("Error cleaning up virtual displays: "))
      << home.app_log_text().toStdString();
}

TEST_F(AppRootTest, ClosingTheWindowRemovesTheVirtualDisplays) {
  root = std::make_unique<AppRoot>(host);
  ASSERT_TRUE(root->start());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(devices_ready());
  auto& displays = root->locator().get<VirtualDisplayService>();
  bool added = false;
  displays.addVirtualDisplay(native::build_virtual_display_config(1280, 720, "Virtual Desktop 1"),
                             false, false, [&](auto display) { added = display && *display; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return added; }, 20000));
  window.close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return quits == 1; }, 20000));
  // An unset optional means no answer yet, which an empty list could not be told from. The
  // services can still be asked after quit because the fixture holds the root.
  std::optional<std::vector<std::uint32_t>> ids;
  displays.getVirtualDisplayIds([&](auto listed) {
    // A failed ASSERT leaves just the lambda; ids then stays unset and the wait below fails.
    ASSERT_TRUE(listed);
    ids = *listed;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return ids.has_value(); }, 10000));
  EXPECT_TRUE(ids->empty());
  EXPECT_TRUE(home.app_log_text().contains("Removing all virtual displays"));
}

}  // namespace
}  // namespace tarn::app
