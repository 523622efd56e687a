// The WebXR screen in the whole UI host with the real native library, a stand-in engine (Python
// as <program folder>/binaries/orvale) and pages from a Python server: the gyro toggle starts the
// engine's UDP server mode, whose datagrams move the page's viewer.

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

#include "app/modules/webxr_view/webxr_view_state.h"
#include "app/services/hotkey_service.h"
#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "main/app_root.h"
#include "main/screen_engine.h"
#include "real_native_host.h"
#include "screen_window.h"
#include "sleeping_engine.h"
#include "tarn_common/ui.h"
#include "ui_testing/web_engine_process.h"
#include "webxr_browser/key_area.h"
#include "webxr_browser/web_view_environment.h"
#include "webxr_browser_testing/manual_timers.h"

// After Qt's headers: Xlib's macros (Bool, Status, None) would break them.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace tarn::app {
namespace {

constexpr int kPatienceMs = 120000;

// The cursor the display shows, read back through XFixes on a connection of its own.
class ShownCursor {
 public:
  // Every pixel fully transparent.
  bool transparent() const {
    std::unique_ptr<XFixesCursorImage, decltype(&XFree)> image(XFixesGetCursorImage(display_.get()),
                                                               &XFree);
    if (!image) return false;
    const auto* pixels = image->pixels;
    return std::all_of(pixels, pixels + image->width * image->height,
                       [](unsigned long argb) { return (argb >> 24 & 0xff) == 0; });
  }

 private:
  std::unique_ptr<Display, decltype(&XCloseDisplay)> display_{XOpenDisplay(nullptr),
                                                              &XCloseDisplay};
};

// Writes its arguments and id, links to the socket, reports the glasses, and sends the pose of
// "pose.txt" (six numbers, or "short" for 47 bytes) to 127.0.0.1:4299 every 20 ms; each line it
// gets is kept in "engine_lines.txt". A word in "command.txt": "exit" ends it, "disconnect" and
// "error" send that fusion event (once each). With a file "unlinked" it only waits after its
// arguments and id.
const char* kEngine = R"(#!/usr/bin/python3
import json, os, socket, struct, sys, threading, time
folder = os.environ["STAND_IN_FOLDER"]
json.dump({"argv": sys.argv[1:], "pid": os.getpid()}, open(folder + "/engine.json", "w"))
if os.path.exists(folder + "/unlinked"):
    time.sleep(3600)
s = socket.socket(socket.AF_UNIX)
s.connect(os.environ["XDG_RUNTIME_DIR"] + "/tarnxr.sock")
s.sendall((json.dumps({"GlassesFusionEvent": {"GlassConnected": "XREAL Air"}}) + "\n").encode())
def event(value):
    s.sendall((json.dumps({"GlassesFusionEvent": value}) + "\n").encode())
def poses():
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    done = set()
    while True:
        try:
            command = open(folder + "/command.txt").read().strip()
        except OSError:
            command = ""
        if command == "exit":
            os._exit(0)
        if command and command not in done:
            done.add(command)
            event({"GlassDisconnected": "XREAL Air"} if command == "disconnect"
                  else {"Error": "overheated"})
        try:
            text = open(folder + "/pose.txt").read().split()
        except OSError:
            text = []
        if text == ["short"]:
            udp.sendto(b"\0" * 47, ("127.0.0.1", 4299))
        elif len(text) == 6:
            udp.sendto(struct.pack("<6d", *map(float, text)), ("127.0.0.1", 4299))
        time.sleep(0.02)
threading.Thread(target=poses, daemon=True).start()
log = open(folder + "/engine_lines.txt", "a")
for line in s.makefile():
    log.write(line)
    log.flush()
)";

class WebxrViewEngineTest : public ::testing::Test, public RealNativeHost, public WindowProbe {
 protected:
  // The web engine's threads read the environment while they run: the variables the stand-in
  // engine and the style use are made before they start and only replaced after (adding or
  // removing one may move the environment under a reader).
  static void SetUpTestSuite() {
    ui_testing::use_private_data_home();
    qputenv("STAND_IN_FOLDER", "");
    choose_style();
    webxr::prepareWebEngine();
  }

  WebxrViewEngineTest() : WindowProbe(window) {
    rules_installed(host, home);
    qputenv("STAND_IN_FOLDER", home.path().toLocal8Bit());
    EXPECT_TRUE(install_engine_program(home, kEngine));
    server.setProgram(QStringLiteral("/usr/bin/python3"));
    server.setArguments({QStringLiteral(PAGE_SERVER)});
    server.start();
  }
  ~WebxrViewEngineTest() override {
    root.reset();
    server.kill();
    server.waitForFinished();
  }

  // `preferences`: further stored members, each followed by a comma.
  void open_screen(const QByteArray& preferences = {}) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.canReadLine(); }, kPatienceMs));
    origin = QStringLiteral("http://127.0.0.1:%1").arg(server.readLine().trimmed().toInt());
    home.write_preferences(
        "{" + preferences +
        R"("isFirstTime": false, "supportedGpuBackends": "{\"vulkan\":true,\"dx12\":false}"})");
    root = std::make_unique<AppRoot>(host);
    ASSERT_TRUE(root->start());
    router = root->engine()->singletonInstance<common::AppRouter*>(
        qmlTypeId("TarnXR.Common", 1, 0, "Router"));
    ui = root->engine()->singletonInstance<common::Ui*>(qmlTypeId("TarnXR.Common", 1, 0, "UI"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return router->currentScreen() == "HomeView"; }, kPatienceMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return home.app_log_text().contains("ArSocket: Server started"); }, kPatienceMs));
    auto& devices = root->locator().get<NativeBridgeService>();
    ASSERT_TRUE(select_remote_device(devices, kPatienceMs));
    router->push("WebXRView", {{"device", devices.selectedDeviceValue()}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("webxrBrowser") != nullptr; }, kPatienceMs));
    for (QObject* object : find("WebXRView")->children()) {
      if (auto* found = qobject_cast<WebxrViewState*>(object)) view = found;
    }
    ASSERT_TRUE(view && view->browser());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->browser()->scriptsReady(); }, kPatienceMs));
  }
  // The fixture page, which sends back every message it receives.
  void open_fixture_page() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->browser()->tabList().activeTab()->hasView; },
                                kPatienceMs));
    view->browser()->navigateToUrl(origin + "/");
    ASSERT_TRUE(wait_request("/announced"));
  }
  // The "active" of every orientation message the fixture page received.
  QStringList orientations() {
    QStringList out;
    for (const QString& request : requests("/received?")) {
      const QJsonObject message =
          QJsonDocument::fromJson(QUrl::fromPercentEncoding(request.mid(10).toUtf8()).toUtf8())
              .object();
      if (message["type"].toString() == u"orientation")
        out.append(message["active"].toBool() ? "true" : "false");
    }
    return out;
  }
  void open_viewer_page() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->browser()->tabList().activeTab()->hasView; },
                                kPatienceMs));
    view->browser()->navigateToUrl(origin + "/viewer");
    ASSERT_TRUE(wait_request("/viewer"));
  }
  bool wait_request(const QString& prefix) {
    return QTest::qWaitFor([&] { return !requests(prefix).isEmpty(); }, kPatienceMs);
  }
  QStringList requests(const QString& prefix) {
    while (server.canReadLine())
      lines.append(QString::fromUtf8(server.readLine()).section('\t', 0, 0));
    return lines.filter(QRegularExpression("^" + QRegularExpression::escape(prefix)));
  }
  // Waits for a viewer pose of the page whose numbers are within 1e-3 of `expected` (NaN: any)
  // and whose last field is `has_position`.
  bool wait_viewer(std::array<double, 7> expected, const QString& has_position) {
    return QTest::qWaitFor(
        [&] {
          for (const QString& request : requests("/pose?")) {
            const QStringList fields = request.mid(6).split(',');
            if (fields.size() != 8 || fields[7] != has_position) continue;
            bool near = true;
            for (int i = 0; i < 7; ++i) {
              if (!std::isnan(expected[i]) && std::abs(fields[i].toDouble() - expected[i]) > 1e-3)
                near = false;
            }
            if (near) return true;
          }
          return false;
        },
        kPatienceMs);
  }
  // Whole or not at all: the stand-in reads it at any moment.
  void write_file(const QString& name, const QByteArray& text) {
    QSaveFile file(home.path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    ASSERT_TRUE(file.commit());
  }
  QJsonObject engine_record() const {
    QFile file(home.path("engine.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
  }
  bool engine_gone(qint64 pid) const { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }
  // The screen with the gyro on and the engine linked, sending identity poses; `errors` watches
  // the messages shown from then on.
  void start_linked_engine(const QByteArray& preferences = {}) {
    write_file("pose.txt", "0 0 0 0 0 0");
    open_screen(preferences);
    errors = std::make_unique<QSignalSpy>(ui, &common::Ui::barRequested);
    view->browser()->toggleDeviceOrientation();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return root->locator().get<OrvaleService>().isOrvaleConnected(); }, kPatienceMs));
  }
  bool visible(const char* name) {
    QQuickItem* item = find(name);
    return item && item->isVisible();
  }
  // Only the idle shutdown is waiting, a minute from now.
  bool only_idle_shutdown_waits() const {
    return timers.remaining() == std::vector<std::chrono::milliseconds>{std::chrono::minutes(1)};
  }

  // The browser's timers once `view->browser()->setTimerSource(timers)`.
  webxr::testing::ManualTimers timers;
  QProcess server;
  QString origin;
  QStringList lines;
  std::unique_ptr<AppRoot> root;
  common::AppRouter* router = nullptr;
  common::Ui* ui = nullptr;
  WebxrViewState* view = nullptr;
  std::unique_ptr<QSignalSpy> errors;
};

// The texts of the errors shown so far.
QStringList errors_of(const QSignalSpy& bars) {
  QStringList texts;
  for (const auto& bar : bars)
    texts.append(bar.at(2).toString());
  return texts;
}

TEST_F(WebxrViewEngineTest, TheGyroToggleStartsTheEngineWhosePosesMoveThePage) {
  write_file("pose.txt", "0 0 0 90 0 0");
  open_screen();
  open_viewer_page();
  ASSERT_TRUE(wait_request("/pose?"));

  view->browser()->toggleDeviceOrientation();
  EXPECT_TRUE(view->browser()->showConnectingBanner());
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine_record().contains("pid"); }, kPatienceMs))
      << home.app_log_text().toStdString();
  QStringList argv;
  for (const auto& arg : engine_record()["argv"].toArray())
    argv << arg.toString();
  ASSERT_GE(argv.size(), 5);
  EXPECT_EQ(argv.mid(argv.size() - 5),
            (QStringList{"udp", "--host", "127.0.0.1", "--port", "4299"}));

  EXPECT_TRUE(wait_viewer({0, -0.7071, 0, 0.7071, NAN, NAN, NAN}, "false"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visible("glassesActiveDot"); }, kPatienceMs));
  EXPECT_FALSE(visible("connectingBanner"));

  write_file("pose.txt", "6 0 0 0 0 0");
  EXPECT_TRUE(wait_viewer({0, 0, 0, 1, -0.06, NAN, NAN}, "true"));
  write_file("pose.txt", "short");
  EXPECT_TRUE(wait_viewer({0, 0, 0, 1, NAN, NAN, NAN}, "false"));

  // Leaving the screen ends the engine.
  const qint64 pid = engine_record()["pid"].toInteger();
  router->pop();
  EXPECT_TRUE(QTest::qWaitFor([&] { return engine_gone(pid); }, kPatienceMs));
}

TEST_F(WebxrViewEngineTest, APortInUseIsShownOnceAndAReleasedOneStartsTheEngine) {
  // A Python socket holds the port until its standard input closes.
  QProcess holder;
  holder.start("/usr/bin/python3", {"-c",
                                    "import socket, sys\n"
                                    "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
                                    "s.bind(('127.0.0.1', 4299))\n"
                                    "print('bound', flush=True)\n"
                                    "sys.stdin.read()\n"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return holder.canReadLine(); }, kPatienceMs));
  open_screen();
  QSignalSpy bars(ui, &common::Ui::barRequested);
  view->browser()->toggleDeviceOrientation();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bars.isEmpty(); }, kPatienceMs));
  const QString prefix = "Failed to start glasses tracking: ";
  EXPECT_TRUE(bars.first().at(2).toString().startsWith(prefix))
      << errors_of(bars).join('|').toStdString();
  EXPECT_GT(bars.first().at(2).toString().size(), prefix.size());
  EXPECT_FALSE(view->browser()->deviceOrientationActive());
  EXPECT_FALSE(view->server_active());
  EXPECT_FALSE(view->browser()->showConnectingBanner());
  EXPECT_FALSE(engine_record().contains("pid"));

  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(kPatienceMs));
  view->browser()->toggleDeviceOrientation();
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine_record().contains("pid"); }, kPatienceMs));
  EXPECT_TRUE(view->browser()->deviceOrientationActive());
  EXPECT_EQ(bars.size(), 1);
}

TEST_F(WebxrViewEngineTest, TheEngineEndingAfterTheGlassesIsShownOnce) {
  start_linked_engine();
  auto& bars = *errors;
  write_file("command.txt", "exit");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bars.isEmpty(); }, kPatienceMs));
  EXPECT_EQ(errors_of(bars), QStringList{"Glasses server disconnected. Try restarting the app."});
  EXPECT_FALSE(view->server_active());
}

TEST_F(WebxrViewEngineTest, AGlassesErrorIsShownAndTheLinkItEndsIsNot) {
  start_linked_engine();
  auto& bars = *errors;
  auto& orvale = root->locator().get<OrvaleService>();
  const qint64 pid = engine_record()["pid"].toInteger();
  write_file("command.txt", "error");
  // The error stops the server, whose engine ends and leaves the link.
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine_gone(pid) && !orvale.isOrvaleConnected(); },
                              kPatienceMs));
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(errors_of(bars), QStringList{"Glasses error: overheated"});
}

// The Recenter hotkey pressed with a real key event: the grab takes it whatever has the focus.
TEST_F(WebxrViewEngineTest, DisconnectedGlassesAreShownAndRecenterIsSent) {
  start_linked_engine(
      R"("hotkey_recenter": "{\"identifier\":\"r\",\"key\":{\"usageCode\":458773},\"modifiers\":[\"control\",\"shift\"],\"scope\":\"system\"}",)");
  auto& bars = *errors;
  ASSERT_EQ(QProcess::execute("xdotool", {"key", "ctrl+shift+r"}), 0);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QFile file(home.path("engine_lines.txt"));
        return file.open(QIODevice::ReadOnly) &&
               file.readAll().contains(R"({"GlassesCommand":"Recenter"})");
      },
      kPatienceMs));
  write_file("command.txt", "disconnect");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bars.isEmpty(); }, kPatienceMs));
  EXPECT_EQ(errors_of(bars),
            QStringList{"Glasses disconnected. Reconnect your glasses and enter VR again."});
}

// The gyro off and on again within the minute keeps the one engine; off for a minute ends it.
TEST_F(WebxrViewEngineTest, TheEngineOutlivesTheGyroByAMinute) {
  write_file("pose.txt", "0 0 0 0 0 0");
  open_screen();
  view->browser()->setTimerSource(timers);
  open_fixture_page();
  auto& orvale = root->locator().get<OrvaleService>();
  view->browser()->toggleDeviceOrientation();
  ASSERT_TRUE(QTest::qWaitFor([&] { return orvale.isOrvaleConnected(); }, kPatienceMs));
  const qint64 pid = engine_record()["pid"].toInteger();

  view->browser()->toggleDeviceOrientation();
  // The first pose ended the connection check.
  ASSERT_TRUE(QTest::qWaitFor([&] { return only_idle_shutdown_waits(); }, kPatienceMs));
  timers.advance(std::chrono::seconds(59));
  view->browser()->toggleDeviceOrientation();
  ASSERT_TRUE(QTest::qWaitFor([&] { return orientations().size() == 3; }, kPatienceMs));
  EXPECT_EQ(orientations(), (QStringList{"true", "false", "true"}));
  timers.advance(std::chrono::minutes(2));
  EXPECT_TRUE(view->server_active());
  EXPECT_FALSE(engine_gone(pid));
  EXPECT_EQ(engine_record()["pid"].toInteger(), pid);

  view->browser()->toggleDeviceOrientation();
  ASSERT_TRUE(QTest::qWaitFor([&] { return only_idle_shutdown_waits(); }, kPatienceMs));
  timers.advance(std::chrono::seconds(59));
  QCoreApplication::processEvents();
  EXPECT_FALSE(engine_gone(pid));
  EXPECT_TRUE(view->server_active());
  timers.advance(std::chrono::seconds(1));
  EXPECT_FALSE(view->server_active());
  EXPECT_TRUE(QTest::qWaitFor([&] { return engine_gone(pid); }, kPatienceMs));
  EXPECT_EQ(engine_record()["pid"].toInteger(), pid);
}

// An engine that never links (so no glasses and no pose): the IMU message once at 30 s, and the
// engine ends.
TEST_F(WebxrViewEngineTest, NoPoseWithinThirtySecondsIsShownOnceAndEndsTheEngine) {
  write_file("unlinked", "");
  open_screen();
  view->browser()->setTimerSource(timers);
  QSignalSpy bars(ui, &common::Ui::barRequested);
  view->browser()->toggleDeviceOrientation();
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine_record().contains("pid"); }, kPatienceMs));
  const qint64 pid = engine_record()["pid"].toInteger();
  timers.advance(std::chrono::seconds(30) - std::chrono::milliseconds(1));
  QCoreApplication::processEvents();
  EXPECT_TRUE(bars.isEmpty()) << errors_of(bars).join('|').toStdString();
  EXPECT_TRUE(view->browser()->showConnectingBanner());

  timers.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bars.isEmpty(); }, kPatienceMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return engine_gone(pid); }, kPatienceMs));
  EXPECT_FALSE(view->server_active());
  timers.advance(std::chrono::minutes(2));
  QCoreApplication::processEvents();
  EXPECT_EQ(errors_of(bars), QStringList{"Failed to connect glasses for IMU. Check that your "
                                         "glasses are on and try entering VR again."});
}

TEST_F(WebxrViewEngineTest, LeavingTheScreenEndsAnEngineItDidNotStart) {
  open_screen();
  auto& orvale = root->locator().get<OrvaleService>();
  orvale.startArServer(AppFeature::webXrServer,
                       *root->locator().get<NativeBridgeService>().selected_device(),
                       ArServerType::udp, {"--host", "127.0.0.1", "--port", "5999"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine_record().contains("pid"); }, kPatienceMs));
  const qint64 pid = engine_record()["pid"].toInteger();
  router->pop();
  EXPECT_TRUE(QTest::qWaitFor([&] { return engine_gone(pid); }, kPatienceMs));
}

void xdotool(const QStringList& arguments) {
  EXPECT_EQ(QProcess::execute("xdotool", arguments), 0) << arguments.join(' ').toStdString();
}

class WebxrPlayModeTest : public WebxrViewEngineTest {
 protected:
  void open_play_page(const QString& query) {
    open_screen();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActive(); }, kPatienceMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->browser()->tabList().activeTab()->hasView; },
                                kPatienceMs));
    view->browser()->navigateToUrl(origin + "/play" + query);
    ASSERT_TRUE(wait_request("/where?"));
  }
  // The page's messages of play mode, in order.
  QStringList messages() {
    QStringList out;
    for (const QString& request : requests("/message?"))
      out.append(request.mid(9));
    return out;
  }
  // The latest controller x, y and rig x, z the page reported.
  std::array<double, 4> where() {
    const QStringList all = requests("/where?");
    const QStringList fields = all.last().mid(7).split(',');
    return {fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble()};
  }
  // A click on the page's lock button.
  void lock_by_click() {
    xdotool({"mousemove", "650", "450", "click", "1"});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view->browser()->pointerLockRunning(); }, kPatienceMs));
  }
  // The popup `name` of the browser has finished opening.
  bool wait_opened(const char* name) {
    return QTest::qWaitFor(
        [&] {
          auto* popup = find("webxrBrowser")->findChild<QObject*>(name);
          return popup && popup->property("opened").toBool();
        },
        kPatienceMs);
  }

  ShownCursor cursor;
};

TEST_F(WebxrPlayModeTest, AClickLocksAndTheMouseAndKeysDriveTheController) {
  open_play_page("");
  // The settings and bindings sent again when the page announced itself.
  ASSERT_TRUE(QTest::qWaitFor([&] { return messages().contains("keybindings"); }, kPatienceMs));
  const qsizetype before_click = messages().size();
  xdotool({"mousemove", "650", "450", "click", "1"});
  const QStringList lock{"inputreset",    "keybindings",   "pointerlock",
                         "playmode=true", "playmode=true", "playmodequery"};
  ASSERT_TRUE(QTest::qWaitFor([&] { return messages().size() >= before_click + lock.size(); },
                              kPatienceMs));
  EXPECT_EQ(messages().mid(before_click, lock.size()), lock) << messages().join(' ').toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->browser()->pointerLockRunning(); }, kPatienceMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return cursor.transparent(); }, kPatienceMs));
  const qsizetype dom_presses = requests("/dom-mousedown?").size();

  // The button reaches the page as the controller's, never as the DOM's.
  xdotool({"click", "1"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !requests("/button?0=false").isEmpty(); }, kPatienceMs));
  EXPECT_EQ(requests("/button?0=true").size(), 1);
  EXPECT_EQ(requests("/dom-mousedown?").size(), dom_presses);

  const auto before = where();
  xdotool({"mousemove_relative", "20", "0"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return where()[0] > before[0] + 0.005; }, kPatienceMs));

  xdotool({"keydown", "w"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return where()[3] < before[3] - 0.05; }, kPatienceMs));
  xdotool({"keyup", "w"});

  // Escape unlocks and shows the pointer again.
  xdotool({"key", "Escape"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view->browser()->playModeLocked(); }, kPatienceMs));
  EXPECT_FALSE(view->browser()->pointerLockRunning());
  EXPECT_TRUE(QTest::qWaitFor([&] { return messages().contains("playmode=false"); }, kPatienceMs));
  const QStringList unlock{"inputreset", "playmode=false", "pointerlock", "exitimmersive"};
  EXPECT_TRUE(QTest::qWaitFor([&] { return messages().endsWith(unlock.last()); }, kPatienceMs));
  EXPECT_EQ(messages().mid(messages().size() - unlock.size()), unlock)
      << messages().join(' ').toStdString();
  EXPECT_TRUE(requests("/dom-keydown?Escape").isEmpty());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !cursor.transparent(); }, kPatienceMs));

  // Nothing locked: Escape reaches the page.
  xdotool({"key", "Escape"});
  EXPECT_TRUE(wait_request("/dom-keydown?Escape"));
}

// Forward rebound from W to E in the bindings editor: E moves the rig, W does not; another
// window taking the focus ends play mode.
TEST_F(WebxrPlayModeTest, AReboundKeyDrivesTheRigAndLosingTheFocusUnlocks) {
  open_play_page("");
  ASSERT_TRUE(QTest::qWaitFor([&] { return messages().contains("keybindings"); }, kPatienceMs));
  click("settingsButton");
  ASSERT_TRUE(wait_opened("sidePanel"));
  click("bindingsEntry");
  ASSERT_TRUE(wait_shown("webxrBindingsEditorPage"));
  // The side panel has slid out (its dimmer takes the clicks until then; so the sheet's).
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup_shown(); }, kPatienceMs));
  click("tile_forwardKeys");
  ASSERT_TRUE(wait_opened("keyListEditorSheet"));
  auto* area = qobject_cast<webxr::WebxrKeyArea*>(find("keyArea"));
  ASSERT_TRUE(area);
  ASSERT_TRUE(QTest::qWaitFor([&] { return area->hasActiveFocus(); }, kPatienceMs));
  click("keyChip_KeyW");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !area->keys().contains("KeyW"); }, kPatienceMs));
  xdotool({"key", "e"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return area->keys().contains("KeyE"); }, kPatienceMs))
      << area->keys().join(' ').toStdString();
  click("keysDone");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup_shown(); }, kPatienceMs));
  click("save");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("webxrBindingsEditorPage"); }, kPatienceMs));

  lock_by_click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return cursor.transparent(); }, kPatienceMs));
  // W held: the page sees the key, and frames after it (each movement of the controller is
  // reported from a later one) leave the rig where it was.
  const auto start = where();
  xdotool({"keydown", "w"});
  ASSERT_TRUE(wait_request("/dom-keydown?KeyW"));
  for (double x = start[0]; x < start[0] + 0.015; x = where()[0]) {
    xdotool({"mousemove_relative", "20", "0"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return where()[0] > x + 0.004; }, kPatienceMs));
  }
  EXPECT_NEAR(where()[3], start[3], 1e-3);
  xdotool({"keyup", "w"});
  xdotool({"keydown", "e"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return where()[3] < start[3] - 0.05; }, kPatienceMs));
  xdotool({"keyup", "e"});

  QProcess other;
  other.start("xlogo", {"-geometry", "100x100+0+0"});
  ASSERT_TRUE(other.waitForStarted());
  QProcess search;
  search.start("xdotool", {"search", "--sync", "--classname", "xlogo"});
  ASSERT_TRUE(search.waitForFinished(kPatienceMs));
  const QString other_id = QString::fromLatin1(search.readAllStandardOutput()).trimmed();
  ASSERT_FALSE(other_id.isEmpty());
  const qsizetype unlocks = messages().count("playmode=false");
  xdotool({"windowfocus", "--sync", other_id});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view->browser()->playModeLocked(); }, kPatienceMs));
  EXPECT_FALSE(view->browser()->pointerLockRunning());
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return messages().count("playmode=false") > unlocks; }, kPatienceMs))
      << messages().join(' ').toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !cursor.transparent(); }, kPatienceMs));
  other.kill();
  other.waitForFinished();
}

TEST_F(WebxrPlayModeTest, ALockAskedFromATimerIsRefused) {
  open_play_page("?timer");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return view->browser()->tabList().activeTab()->fullscreenRequested; }, kPatienceMs));
  EXPECT_FALSE(view->browser()->playModeLocked());
  EXPECT_FALSE(view->browser()->pointerLockRunning());
  EXPECT_TRUE(messages().filter("playmode").isEmpty()) << messages().join(' ').toStdString();
}

// An immersive session started by a click presents the page alone, full screen; Escape brings the
// tab strip and toolbar back and the window as it was.
TEST_F(WebxrPlayModeTest, EscapeLeavesTheImmersivePresentation) {
  for (const bool full_screen_before : {false, true}) {
    SCOPED_TRACE(full_screen_before);
    if (!root) open_screen();
    if (full_screen_before) window.showFullScreen();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActive(); }, kPatienceMs));
    view->browser()->navigateToUrl(origin + "/immersive?" + QString::number(full_screen_before));
    ASSERT_TRUE(wait_request("/immersive?" + QString::number(full_screen_before)));
    const qsizetype ended = requests("/session-ended").size();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return requests("/immersive-ready").size() > (full_screen_before ? 1 : 0); },
        kPatienceMs));
    xdotool({"mousemove", "650", "450", "click", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->browser()->immersiveActive(); }, kPatienceMs))
        << requests("/").join(" ").toStdString();
    EXPECT_FALSE(visible("tabBar"));
    EXPECT_FALSE(visible("toolbar"));
    EXPECT_EQ(window.visibility(), QWindow::FullScreen);
    EXPECT_TRUE(view->browser()->deviceOrientationActive());

    xdotool({"key", "Escape"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->browser()->immersiveActive(); }, kPatienceMs));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return requests("/session-ended").size() > ended; }, kPatienceMs));
    EXPECT_TRUE(visible("tabBar"));
    EXPECT_TRUE(visible("toolbar"));
    EXPECT_EQ(window.visibility() == QWindow::FullScreen, full_screen_before);
    // The session's end turns the gyro it turned on off again.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !view->browser()->deviceOrientationActive(); }, kPatienceMs));
  }
}

}  // namespace
}  // namespace tarn::app
