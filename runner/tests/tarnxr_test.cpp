// The program as the user starts it, on an X server of the test's own (a test beside it may show
// a window of the same title): it shows its first screen, a second start hands over its link and
// ends at once, and closing the window ends the first cleanly.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <string>

#include "desktop_testing/private_x_server.h"
#include "desktop_testing/top_level_windows.h"
#include "ui_testing/application.h"

namespace {

class TarnxrTest : public ::testing::Test {
 protected:
  TarnxrTest() {
    tarn::ui_testing::ensure_application(tarn::ui_testing::ApplicationKind::Core);
    QDir(home.path()).mkpath("run");
    QFile::setPermissions(home.filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert("HOME", home.path());
    environment.insert("XDG_RUNTIME_DIR", home.filePath("run"));
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_CACHE_HOME", home.filePath("cache"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_STATE_HOME", home.filePath("state"));
    environment.insert("TARNXR_SCREENSHOT", screenshot);
    environment.remove("LANGUAGE");
    environment.insert("QT_QUICK_BACKEND", "software");
    // The web engine's shared GL context leaves memory of Mesa's driver behind once the driver
    // is unloaded at exit (reported as a leak of an unknown module); this test shows no page.
    environment.insert("QT_XCB_GL_INTEGRATION", "none");
    environment.insert("DISPLAY", QString::fromStdString(server.display()));
  }

  std::unique_ptr<QProcess> start(const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(TARNXR_PROGRAM, arguments);
    process->waitForStarted();
    return process;
  }

  QString log_text() const {
    // The native library names the log folder.
    QFile file(home.filePath("state/tarn_xr/logs/tarnxr.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  desktop::testing::PrivateXServer server{"1920x1080x24"};
  QTemporaryDir home;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  QString screenshot =
      QString::fromLocal8Bit(qgetenv("TEST_OUTPUT_DIR")) + "/tarnxr_first_screen.png";
};

TEST_F(TarnxrTest, ShowsItsWindowTakesASecondStartAndClosesCleanly) {
  QFile::remove(screenshot);
  auto first = start({});
  ASSERT_TRUE(QTest::qWaitFor([&] { return log_text().contains("Screenshot saved to "); }, 90000))
      << log_text().toStdString();

  QImage shot(screenshot);
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.size(), QSize(1280, 720));
  EXPECT_NE(shot.pixel(5, 5), shot.pixel(40, 60))
      << "the first screen shows more than a background";

  desktop::testing::TopLevelWindows windows{server.display()};
  ASSERT_TRUE(windows);
  auto window = windows.find("TarnXR");
  ASSERT_TRUE(window);

  auto second = start({"tarnxr://steamvr"});
  ASSERT_TRUE(second->waitForFinished(120000));
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return log_text().contains("AppDeepLink: tarnxr://steamvr"); }, 10000));
  EXPECT_TRUE(log_text().contains("Second start with arguments: tarnxr://steamvr"));
  EXPECT_EQ(first->state(), QProcess::Running);

  windows.request_close(*window);
  ASSERT_TRUE(first->waitForFinished(120000));
  EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first->exitCode(), 0);
}

}  // namespace
