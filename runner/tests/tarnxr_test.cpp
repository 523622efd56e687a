// The program as the user starts it, on an X server of the test's own (a test beside it may show
// a window of the same title): it shows its first screen, a second start hands over its link and
// ends at once, and closing the window ends the first cleanly.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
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
  // The web engine's shared GL context leaves memory of Mesa's driver behind once the driver is
  // unloaded at exit (reported as a leak of an unknown module), and this test checks a clean exit;
  // it shows no page. (Without GL integration a program started through gio loses its X
  // connection at once, so the other tests keep it.)
  environment.insert("QT_XCB_GL_INTEGRATION", "none");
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

// What an X tool prints on the test's server.
QString x_tool(const QProcessEnvironment& environment, const QString& program,
               const QStringList& arguments) {
  QProcess tool;
  tool.setProcessEnvironment(environment);
  tool.start(program, arguments);
  tool.waitForFinished(30000);
  return QString::fromUtf8(tool.readAllStandardOutput());
}

struct XWindow {
  QString id;
  QRect geometry;  // on the root
};

// The program's windows in `xwininfo -tree`: top-level ones, or those embedded deeper.
std::optional<XWindow> find_tarnxr_window(const QString& tree, bool embedded, QSize size = {}) {
  static const QRegularExpression line(
      R"re(^( +)(0x[0-9a-f]+) "TarnXR": \("tarnxr" "tarnxr"\)\s+(\d+)x(\d+)\S*\s+\+(-?\d+)\+(-?\d+))re",
      QRegularExpression::MultilineOption);
  for (const auto& match : line.globalMatch(tree)) {
    const bool top_level = match.capturedLength(1) <= 5;
    const QRect geometry(match.captured(5).toInt(), match.captured(6).toInt(),
                         match.captured(3).toInt(), match.captured(4).toInt());
    if (embedded == top_level) continue;
    if (size.isValid() && geometry.size() != size) continue;
    return XWindow{match.captured(2), geometry};
  }
  return std::nullopt;
}

// With a tray beside it (trayer, no D-Bus watcher: the icon is embedded by XEmbed), a click on the
// program's icon brings its window to the middle of the pointer's display.
TEST_F(TarnxrTest, AClickOnTheTrayIconBringsTheWindowToThePointersDisplay) {
  QProcess trayer;
  trayer.setProcessEnvironment(environment);
  trayer.start("trayer",
               {"--edge", "top", "--align", "right", "--height", "32", "--widthtype", "request"});
  ASSERT_TRUE(trayer.waitForStarted());
  auto program = start({});
  const QSize window_size(1280, 720);
  std::optional<XWindow> icon, window;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QString tree = x_tool(environment, "xwininfo", {"-root", "-tree"});
        icon = find_tarnxr_window(tree, true);
        window = find_tarnxr_window(tree, false, window_size);
        return icon && window;
      },
      90000))
      << x_tool(environment, "xwininfo", {"-root", "-tree"}).toStdString();

  auto position = [&] {
    const QString text = x_tool(environment, "xdotool", {"getwindowgeometry", window->id});
    static const QRegularExpression at(R"(Position: (-?\d+),(-?\d+))");
    const auto match = at.match(text);
    return match.hasMatch() ? QPoint(match.captured(1).toInt(), match.captured(2).toInt())
                            : QPoint(-1, -1);
  };
  x_tool(environment, "xdotool", {"windowmove", window->id, "1500", "900"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return position() == QPoint(1500, 900); }, 30000));

  const QPoint centre = icon->geometry.center();
  x_tool(environment, "xdotool",
         {"mousemove", QString::number(centre.x()), QString::number(centre.y())});
  x_tool(environment, "xdotool", {"click", "1"});
  const QPoint middle((1920 - window_size.width()) / 2, (1080 - window_size.height()) / 2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return position() == middle; }, 30000))
      << position().x() << "," << position().y() << "\n"
      << log_text().toStdString();
  EXPECT_TRUE(log_text().contains(
      QStringLiteral("Cursor Screen Point: Offset(%1, %2)").arg(centre.x()).arg(centre.y())));

  desktop::testing::TopLevelWindows windows{server.display()};
  ASSERT_TRUE(windows);
  if (auto main_window = windows.find("TarnXR")) windows.request_close(*main_window);
  EXPECT_TRUE(program->waitForFinished(120000));
  trayer.kill();
  trayer.waitForFinished();
}

TEST_F(TarnxrTest, ALinkOpenedThroughTheDesktopReachesTheRunningProgram) {
  auto first = start({});
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return log_text().contains("URL scheme registered: tarnxr"); }, 90000))
      << log_text().toStdString();
  const QString entry = home.filePath("data/applications/tarnxr.desktop");
  QProcessEnvironment desktop = environment;
  desktop.insert("XDG_DATA_DIRS", "/nonexistent");
  desktop.insert("XDG_CONFIG_DIRS", "/nonexistent");
  auto run = [&](const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(desktop);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
    return QString::fromUtf8(process.readAll());
  };
  EXPECT_EQ(run("desktop-file-validate", {entry}), "");
  EXPECT_TRUE(run("gio", {"mime", "x-scheme-handler/tarnxr"}).contains("tarnxr.desktop"));

  run("gio", {"open", "tarnxr://SteamVR"});
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return log_text().contains("AppDeepLink: tarnxr://SteamVR"); }, 60000))
      << log_text().toStdString();
  EXPECT_EQ(first->state(), QProcess::Running);
  first->terminate();
  ASSERT_TRUE(first->waitForFinished(120000));
}

}  // namespace
