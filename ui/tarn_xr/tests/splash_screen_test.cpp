// The first screen in a window on the test display: on the fake, the missing items and the
// all-granted view photographed, the USB rules' prompt and manual command (the checks' order and
// the driver installation's bars: tests/qml/tst_splash.qml); with the real native library, the
// first-run page, then home; and the real program on a fresh home, on an X server of its own:
// the first-run page, then home after Continue.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtEndian>

#include <cstring>
#include <map>

#include "desktop_testing/private_x_server.h"
#include "desktop_testing/top_level_windows.h"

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
    for (const char* name : {"install"})
      QFile::link(QStringLiteral("/bin/") + name, home.path(QStringLiteral("bin/") + name));
    qputenv("PATH", home.path("bin").toUtf8());
  }
  QByteArray path_ = qgetenv("PATH");
};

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
    auto* router = root->engine()->singletonInstance<common::AppRouter*>(
        qmlTypeId("TarnXR.Common", 1, 0, "Router"));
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

// A window of `display` as `xwd` dumps it (ZPixmap, 32 bits a pixel, least significant byte
// first); a null image otherwise.
QImage grab_window(const QString& display, std::uint64_t window) {
  QProcess xwd;
  xwd.start("xwd", {"-silent", "-display", display, "-id", QString::number(window)});
  if (!xwd.waitForFinished(30000)) return {};
  const QByteArray dump = xwd.readAllStandardOutput();
  if (dump.size() < 100) return {};
  auto field = [&](int index) {
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(dump.constData()) + 4 * index);
  };
  const quint32 header = field(0), format = field(2), width = field(4), height = field(5);
  const quint32 byte_order = field(7), bits = field(11), line = field(12), colours = field(19);
  const qsizetype start = qsizetype(header) + 12 * qsizetype(colours);
  if (format != 2 || bits != 32 || byte_order != 0 || line < 4 * width ||
      dump.size() < start + qsizetype(line) * height)
    return {};
  QImage image(width, height, QImage::Format_RGB32);
  for (quint32 y = 0; y < height; ++y)
    std::memcpy(image.scanLine(int(y)), dump.constData() + start + qsizetype(y) * line, 4 * width);
  return image;
}

// The share of pixels in which two images of one size differ.
double difference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1;
  const QImage left = a.convertToFormat(QImage::Format_RGB32);
  const QImage right = b.convertToFormat(QImage::Format_RGB32);
  qsizetype differing = 0;
  for (int y = 0; y < left.height(); ++y) {
    const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
    const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
    for (int x = 0; x < left.width(); ++x)
      differing += (l[x] & 0xffffff) != (r[x] & 0xffffff);
  }
  return double(differing) / double(left.width() * left.height());
}

// The web engine's helper processes among the descendants of `root`: their /proc command names.
QStringList web_engine_helpers(qint64 root) {
  std::map<qint64, qint64> parents;
  std::map<qint64, QString> names;
  QDirIterator entries("/proc", QDir::Dirs | QDir::NoDotAndDotDot);
  while (entries.hasNext()) {
    bool number = false;
    const qint64 pid = entries.next().section('/', -1).toLongLong(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const QString line = QString::fromUtf8(stat.readAll());
    const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
    if (open < 0 || close < open) continue;
    names[pid] = line.mid(open + 1, close - open - 1);
    parents[pid] = line.mid(close + 2).split(' ').value(1).toLongLong();
  }
  QStringList helpers;
  for (const auto& [pid, name] : names) {
    for (qint64 up = parents[pid]; up > 1; up = parents.count(up) ? parents[up] : 0) {
      if (up != root) continue;
      if (name.startsWith("QtWebEngine")) helpers << name;
      break;
    }
  }
  return helpers;
}

// The program as the user starts it on a fresh home, on an X server of its own, with the system's
// rules folder holding our USB rules: in a mount namespace of its own, /etc is an overlay whose
// upper layer (in the test's home) adds "udev/rules.d" with the program folder's rules file.
// The screens it shows are compared with the same screens drawn here on the fake.
class FreshHomeProgramTest : public ::testing::Test, public ScreenWindow {
 protected:
  FreshHomeProgramTest() {
    for (const char* folder : {"fresh/run", "fresh/overlay"})
      QDir().mkpath(home.path(folder));
    QFile::setPermissions(home.path("fresh/run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert("HOME", home.path("fresh"));
    environment.insert("XDG_RUNTIME_DIR", home.path("fresh/run"));
    for (const char* variable :
         {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
      environment.insert(variable, home.path("fresh/" + QString::fromLatin1(variable).toLower()));
    environment.remove("LANGUAGE");
    environment.insert("QT_QUICK_BACKEND", "software");
    environment.insert("DISPLAY", QString::fromStdString(server.display()));
  }
  ~FreshHomeProgramTest() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(30000);
    }
  }

  bool xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start("xdotool", arguments);
    return tool.waitForFinished(30000) && tool.exitCode() == 0;
  }
  static bool mount_namespaces() {
    QProcess probe;
    probe.start("unshare", {"--mount", "true"});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
  }
  void start_program() {
    const QString program_file = QStringLiteral(TARNXR_PROGRAM);
    const QString rules = QFileInfo(program_file).path() + "/lib/udev/" + UsbRules::kFileName;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start("unshare",
                  {"--mount", "--propagation", "private", "/bin/sh", "-c",
                   R"(mount -t tmpfs tmpfs "$1" && mkdir -p "$1/upper/udev/rules.d" "$1/work" && )"
                   R"(cp "$2" "$1/upper/udev/rules.d/" && mount -t overlay overlay )"
                   R"(-o lowerdir=/etc,upperdir="$1/upper",workdir="$1/work" /etc && exec "$3")",
                   "sh", home.path("fresh/overlay"), rules, program_file});
    ASSERT_TRUE(program.waitForStarted());
  }
  QString program_log() const {
    QFile file(home.path("fresh/xdg_state_home/tarn_xr/logs/tarnxr.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  QJsonObject program_preferences() const {
    QFile file(home.path("fresh/xdg_config_home/tarnxr/preferences.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
  }
  // The screen drawn here, saved beside the program's for a look.
  QImage drawn_here(const QString& screen) {
    router.go(screen, {}, false);
    EXPECT_TRUE(wait_shown(screen.toUtf8().constData()));
    EXPECT_TRUE(wait_settled());
    photograph("fresh_home_expected_" + screen);
    return window.grabWindow();
  }
  // Waits until the program's window looks like `expected`, and saves its last look.
  bool program_shows(const QImage& expected, const QString& name) {
    QImage shot;
    const bool alike = QTest::qWaitFor(
        [&] {
          shot = grab_window(QString::fromStdString(server.display()), *program_window);
          return difference(shot, expected) < kLooksAlike;
        },
        60000);
    const QString file = QString::fromLocal8Bit(qgetenv("TEST_OUTPUT_DIR")) + "/screens/" +
                         "fresh_home_program_" + name + ".png";
    QDir().mkpath(QFileInfo(file).path());
    shot.save(file);
    return alike;
  }

  // Text and controls, drawn by the same code, differ only in what changes with the moment
  // (the spinner's turn, a button's hover): far fewer than a screen's own pixels.
  static constexpr double kLooksAlike = 0.01;

  desktop::testing::PrivateXServer server{"1920x1080x24"};
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  QProcess program;
  std::optional<std::uint64_t> program_window;
};

// The web engine and its helper processes start with the first browser, not with the program.
TEST_F(FreshHomeProgramTest, NoWebEngineProcessRunsBeforeTheBrowserOpens) {
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QStringLiteral(TARNXR_PROGRAM));
  ASSERT_TRUE(program.waitForStarted());
  desktop::testing::TopLevelWindows windows{server.display()};
  ASSERT_TRUE(windows);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        program_window = windows.find("TarnXR");
        return program_window.has_value();
      },
      90000))
      << program_log().toStdString();
  // Started: the engine link's server runs, the first screen is up.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return program_log().contains("ArSocket: Server started"); }, 90000))
      << program_log().toStdString();
  EXPECT_EQ(web_engine_helpers(program.processId()).join(", ").toStdString(), "");
  windows.request_close(*program_window);
  EXPECT_TRUE(program.waitForFinished(120000));
}

TEST_F(FreshHomeProgramTest, TheFirstRunPageThenHome) {
  if (!mount_namespaces()) GTEST_SKIP() << "no mount namespace for a rules folder of the test's";
  show("AppInfoView");
  const QImage first_run = drawn_here("AppInfoView");
  QQuickItem* button = find("continueButton");
  ASSERT_TRUE(button && button->isVisible());
  const QPoint continue_at =
      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
  const QImage empty_home = drawn_here("HomeView");
  EXPECT_GT(difference(first_run, empty_home), kLooksAlike);

  ASSERT_TRUE(xdotool({"mousemove", "0", "0"}));  // off the window
  start_program();
  desktop::testing::TopLevelWindows windows{server.display()};
  ASSERT_TRUE(windows);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        program_window = windows.find("TarnXR");
        return program_window.has_value();
      },
      90000))
      << program_log().toStdString();
  // The splash's way out on a first start: the flag, then the first-run page.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return program_preferences().value("isFirstTime") == QJsonValue(false); }, 90000))
      << program_log().toStdString();
  ASSERT_TRUE(program_shows(first_run, "AppInfoView")) << program_log().toStdString();

  ASSERT_TRUE(xdotool({"mousemove", "--window", QString::number(*program_window),
                       QString::number(continue_at.x()), QString::number(continue_at.y()), "click",
                       "1", "mousemove", "0", "0"}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return program_log().contains("Checking for update in background"); }, 60000))
      << program_log().toStdString();
  EXPECT_TRUE(program_shows(empty_home, "HomeView")) << program_log().toStdString();

  windows.request_close(*program_window);
  EXPECT_TRUE(program.waitForFinished(120000));
}

}  // namespace
}  // namespace tarn::app
