// The gamepad screen in the whole UI host with the real native library (datagrams sent by Python
// over loopback reach brisel's recording pad, and closing the screen unplugs it), and on the
// fake, photographed in every language.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QUdpSocket>

#include <memory>

#include "app/modules/game_mode/gamepad_state.h"
#include "main/app_root.h"
#include "real_native_host.h"
#include "screen_window.h"
#include "text_contrast.h"

namespace tarn::app {
namespace {

// Upper limit in milliseconds for the waits in this file. QTest::qWaitFor runs the event loop and
// returns as soon as its condition holds, so a passing test does not spend the whole time.
constexpr int kPatienceMs = 30000;

// Sends each "<source address>=<hex bytes>" argument as one datagram to 127.0.0.1:<port>, one
// socket per source address; "burst=<n>" sends n states from 127.0.0.1 whose buttons count up.
const char* kSender = R"(
import socket, struct, sys
port = int(sys.argv[1])
sockets = {}
def sender(address):
    if address not in sockets:
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind((address, 0))
        sockets[address] = s
    return sockets[address]
for item in sys.argv[2:]:
    name, value = item.split("=")
    if name == "burst":
        for i in range(int(value)):
            sender("127.0.0.1").sendto(struct.pack("<HBBhhhh", i, 0, 0, 0, 0, 0, 0), ("127.0.0.1", port))
    else:
        sender(name).sendto(bytes.fromhex(value), ("127.0.0.1", port))
)";

// Runs the real library end to end: the UI host is started, a Python process sends the datagrams,
// and the results are read back from the JSON lines the pad records. Tests call open_screen()
// first, then start_server(), since both `router` and `pad` are null until the screen is open.
class GamepadScreenTest : public ::testing::Test, public RealNativeHost, public WindowProbe {
 protected:
  // Bases are built in the order they are listed, so what RealNativeHost provides exists before
  // WindowProbe is given the window. The record path is put in the environment here, before
  // open_screen() starts the root.
  GamepadScreenTest() : WindowProbe(window) {
    rules_installed(host, home);
    qputenv("BRISEL_GAMEPAD_RECORD", record_file().toLocal8Bit());
  }
  // The root goes first, so that closing the application still runs with the variables set. They
  // are then removed because the environment belongs to the process and would carry over into the
  // next test.
  ~GamepadScreenTest() override {
    root.reset();
    qunsetenv("BRISEL_GAMEPAD_RECORD");
    qunsetenv("BRISEL_FAULTS");
  }
  QString record_file() const { return home.path("pad_record.jsonl"); }

  void open_screen() {
    home.write_preferences(R"({"isFirstTime": false})");
    root = std::make_unique<AppRoot>(host);
    ASSERT_TRUE(root->start());
    router = root->engine()->singletonInstance<common::AppRouter*>(
        qmlTypeId("TarnXR.Common", 1, 0, "Router"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Home has to be the current screen before the gamepad view is pushed: the view then lies on
    // top of it, and the pop() in the tests has a screen to return to.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return router->currentScreen() == "HomeView"; }, kPatienceMs));
    router->push("GamepadView", {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("gamepadReadyBody"); }, kPatienceMs));
    // The state object is a child of the view, so it is looked up once the ready body shows. The
    // pointer is borrowed: after router->pop() closes the view it must not be used, which is why
    // the tests then look at the record file alone.
    pad = find("GamepadView")->findChild<GamepadState*>();
    ASSERT_TRUE(pad);
  }
  // Binding to port 0 lets the system choose a port. The probe socket closes when the function
  // returns, which frees the number for the server under test.
  std::uint16_t free_port() {
    QUdpSocket probe;
    EXPECT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    return probe.localPort();
  }
  void start_server(std::uint16_t port) {
    pad->setHost("127.0.0.1");
    pad->setPort(QString::number(port));
    click("gamepadServerButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return pad->serverRunning(); }, kPatienceMs))
        << home.app_log_text().toStdString();
  }
  void send(std::uint16_t port, const QStringList& datagrams) {
    // With -c, Python's argv[0] is "-c", so the port is argv[1] and the datagrams follow from
    // argv[2]. execute() blocks until the script ends; by then the datagrams are sent but not
    // necessarily recorded, so callers wait for the record afterwards.
    EXPECT_EQ(QProcess::execute("/usr/bin/python3",
                                QStringList{"-c", kSender, QString::number(port)} + datagrams),
              0);
  }
  QList<QJsonObject> record() const {
    QFile file(record_file());
    QList<QJsonObject> lines;
    // Before the pad has written anything there may be no file; that reads as an empty record, so
    // the polling callers simply try again.
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
      // The empty piece after the last newline is skipped. A line caught half written does not
      // parse and becomes an empty object, which states() leaves out until a later read finds it
      // whole.
      if (!line.isEmpty()) lines << QJsonDocument::fromJson(line).object();
    }
    return lines;
  }
  QList<QJsonObject> states() const {
    QList<QJsonObject> found;
    for (const QJsonObject& line : record()) {
      if (line.contains("buttons")) found << line;
    }
    return found;
  }
  bool wait_states(qsizetype count) const {
    // The file is read again on each poll. The condition is "at least", so a test that needs an
    // exact number checks the size after the wait.
    return QTest::qWaitFor([&] { return states().size() >= count; }, kPatienceMs);
  }
  bool unplugged() const {
    const auto lines = record();
    // The last line must be exactly this object: a pad that was unplugged and then received
    // another state, or was plugged in again, does not count as unplugged.
    return !lines.isEmpty() && lines.back() == QJsonObject{{"plugged", false}};
  }

  std::unique_ptr<AppRoot> root;
  common::AppRouter* router = nullptr;
  GamepadState* pad = nullptr;
};

TEST_F(GamepadScreenTest, DatagramsReachThePadInOrderFromTheFirstSenderOnly) {
  open_screen();
  // The real library's pad without a writable device records, and the card says so.
  EXPECT_TRUE(pad->recordingOnly());
  EXPECT_EQ(text_of("gamepadDriverVersion"),
            "No virtual device: /dev/uinput cannot be written. Install the driver with \u2699, "
            "then check again.");
  const auto port = free_port();
  start_server(port);
  // Plugging in is recorded before any state, and a started server sends no state of its own: the
  // record holds this one line until a datagram arrives.
  EXPECT_EQ(record(), (QList<QJsonObject>{{{"plugged", true}}}));

  // Twelve little-endian bytes: 05 10 is 0x1005 = 4101 for the buttons, FF and 80 are the triggers
  // 255 and 128, then four signed 16-bit values: 00 80 = -32768, FF 7F = 32767, 01 00 = 1 and FF
  // FF = -1. The extremes would show a wrong sign or byte order.
  send(port, {"127.0.0.1=0510FF800080FF7F0100FFFF"});
  ASSERT_TRUE(wait_states(1));
  EXPECT_EQ(states().back(), (QJsonObject{{"buttons", 4101},
                                          {"leftTrigger", 255},
                                          {"rightTrigger", 128},
                                          {"thumbLX", -32768},
                                          {"thumbLY", 32767},
                                          {"thumbRX", 1},
                                          {"thumbRY", -1}}));

  // 11 bytes change nothing; of 20 bytes the first 12 count.
  send(port,
       {"127.0.0.1=0510FF800080FF7F0100FF", "127.0.0.1=0200000000000000000000000102030405060708"});
  // The short datagram was sent first from the same socket, so once the long one is recorded a
  // state made from the short one would be there too. The exact count of 2 below shows that there
  // is none.
  ASSERT_TRUE(wait_states(2));
  EXPECT_EQ(states().size(), 2);
  EXPECT_EQ(states().back()["buttons"], 2);
  EXPECT_EQ(states().back()["thumbRY"], 0);
  EXPECT_EQ(home.app_log_text().count("UDP gamepad: dropped 1 datagrams under 12 bytes"), 1)
      << home.app_log_text().toStdString();

  // A burst arrives in order (the oldest waiting states may give way, never a newer one).
  send(port, {"burst=500"});
  // The burst numbers its states 0 to 499, so 499 marks its end. The empty check comes first
  // because back() may not be called on an empty list.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !states().isEmpty() && states().back()["buttons"] == 499; }, kPatienceMs))
      << states().size() << " states, the last " << states().back()["buttons"].toInt() << "\n"
      << home.app_log_text().toStdString();
  // The first two states, 4101 and 2, come from the datagrams above and would break the rising
  // order. Within the burst gaps are allowed: 10 then 12 passes, while 12 then 10 or a repeated 12
  // fails.
  const auto burst = states().mid(2);
  for (qsizetype i = 1; i < burst.size(); ++i) {
    ASSERT_LT(burst[i - 1]["buttons"].toInt(), burst[i]["buttons"].toInt()) << i;
  }

  // Another sender is not served; the first still is.
  send(port, {"127.0.0.2=611E00000000000000000000",
              "127.0.0.1=B822000000000000000000000"
              "0"});
  // 61 1E is 7777 from the other address and B8 22 is 8888 from the first. The foreign datagram is
  // sent first, so waiting for 8888 gives 7777 its chance to appear. Each send() is a new process
  // with a port picked by the system, so the first sender is recognised by its address, not its
  // port.
  ASSERT_TRUE(QTest::qWaitFor([&] { return states().back()["buttons"] == 8888; }, kPatienceMs));
  for (const QJsonObject& state : states())
    EXPECT_NE(state["buttons"], 7777);
  EXPECT_TRUE(home.app_log_text().contains("UDP gamepad: dropped 1 datagrams of another sender"));

  router->pop();
  EXPECT_TRUE(QTest::qWaitFor([&] { return unplugged(); }, kPatienceMs));
}

TEST_F(GamepadScreenTest, ClosingDuringASlowConnectStillUnplugsThePad) {
  // Set before open_screen() starts the root; the fixture's destructor removes it again.
  qputenv("BRISEL_FAULTS", "24:delay=500");
  open_screen();
  pad->setHost("127.0.0.1");
  pad->setPort(QString::number(free_port()));
  click("gamepadServerButton");
  // Read straight after the click, with no wait between, to prove that the connect is still under
  // way when the screen closes. Otherwise the test would only repeat the ordinary close.
  ASSERT_TRUE(pad->busy());
  router->pop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return unplugged(); }, kPatienceMs));
  // Exactly one plug followed by one unplug: closing the view early neither loses the unplug nor
  // lets it overtake the connect.
  EXPECT_EQ(record(), (QList<QJsonObject>{{{"plugged", true}}, {{"plugged", false}}}));
}

// Uses the native fake, whose driver answer a test sets before show(), because the screen asks for
// it while opening. That answer decides whether the install body or the ready body appears.
class GamepadPhotoTest : public ::testing::Test, public ScreenWindow {
 protected:
  // Starts the server on a free loopback port.
  void start_server() {
    auto* pad = find("GamepadView")->findChild<GamepadState*>();
    ASSERT_TRUE(pad);
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    pad->setHost("127.0.0.1");
    pad->setPort(QString::number(probe.localPort()));
    // The port must be released before the click, or the server could not bind it.
    probe.close();
    click("gamepadServerButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return pad->serverRunning(); }, kPatienceMs));
  }
  // The texts of the screen and its dialogs under 4.5:1, photographed as `name` in English and
  // in French (the longest texts).
  void photograph_readable(const QString& name, QQuickItem* root = nullptr) {
    for (const char* code : {"en", "fr"}) {
      language_switch.select(code);
      photograph(name);
      EXPECT_EQ(low_contrast_texts(root ? root : window.contentItem(), window.grabWindow()), "")
          << code;
    }
    // Back to English, because the text comparisons in the tests expect English strings.
    language_switch.select("en");
  }
};

TEST_F(GamepadPhotoTest, TheInstallAndTheReadyBodiesInEveryLanguage) {
  native_fake.driver_version = std::nullopt;
  show("GamepadView");
  ASSERT_TRUE(wait_shown("gamepadInstallBody"));
  for (const char* code : {"en", "de", "es", "fr", "ja", "ru", "zh"}) {
    language_switch.select(code);
    photograph("gamepad_install");
  }
  language_switch.select("en");
  // The fake's answer changes while the screen is open. The new value takes effect when the button
  // asks again, and the install body then gives way to the ready body.
  native_fake.driver_version = "uinput, Linux 6.1.0";
  click("gamepadCheckAgainButton");
  ASSERT_TRUE(wait_shown("gamepadReadyBody"));
  EXPECT_EQ(text_of("gamepadDriverMark"), "\u2714");
  start_server();
  EXPECT_EQ(text_of("gamepadSubtitle"), "UDP server is running; virtual controller is plugged in.");
  for (const char* code : {"en", "de", "es", "fr", "ja", "ru", "zh"}) {
    language_switch.select(code);
    photograph("gamepad_running");
  }
}

// Without a writable device the native library's pad only records: the card says so, with no
// check mark, and so does the running server.
TEST_F(GamepadPhotoTest, APadThatOnlyRecordsIsNotCalledPluggedIn) {
  native_fake.driver_version = "recorder (no writable /dev/uinput)";
  show("GamepadView");
  ASSERT_TRUE(wait_shown("gamepadReadyBody"));
  // A recording pad still passes as ready, so the server can be started; the mark and the texts
  // are what tell it from a real device.
  EXPECT_EQ(text_of("gamepadDriverMark"), "\u26A0");
  EXPECT_EQ(text_of("gamepadDriverVersion"),
            "No virtual device: /dev/uinput cannot be written. Install the driver with \u2699, "
            "then check again.");
  EXPECT_EQ(text_of("gamepadSubtitle"),
            "The UDP server can start, but without a virtual device no controller is plugged in: "
            "its input is only recorded.");
  start_server();
  EXPECT_EQ(text_of("gamepadSubtitle"),
            "UDP server is running; no virtual controller is plugged in, its input is only "
            "recorded.");
  photograph_readable("gamepad_recording");
}

// Without the privilege prompt the driver gear shows the command that installs the driver as
// root, and copies it.
TEST_F(GamepadPhotoTest, WithoutPkexecTheGearGivesTheCommandToRun) {
  const QString installer = home.path("program/virtual_gamepad_driver/install_uinput_rule");
  QDir().mkpath(QFileInfo(installer).path());
  // Opening for writing creates the file, and an empty one is enough: the test reads and copies
  // the command but never runs it.
  ASSERT_TRUE(QFile(installer).open(QIODevice::WriteOnly));
  QDir().mkpath(home.path("empty_bin"));
  // PATH without pkexec for the test, put back at its end.
  struct PathFor {
    // The member initializer of `saved` runs before this body, so the old PATH is read before it
    // is replaced. The destructor restores it also when an ASSERT leaves the test early.
    explicit PathFor(const QString& folder) { qputenv("PATH", folder.toLocal8Bit()); }
    ~PathFor() { qputenv("PATH", saved); }
    QByteArray saved = qgetenv("PATH");
  } empty_path(home.path("empty_bin"));
  show("GamepadView");
  ASSERT_TRUE(wait_shown("gamepadReadyBody"));
  const QString command = "sudo '" + installer + "'";
  // The dialog's texts are those of the language it opened in.
  for (const char* code : {"en", "fr"}) {
    language_switch.select(code);
    click("gamepadDriverManagerButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("dialogButton1"); }, kPatienceMs));
    // The second argument of the latest dialog request is the map with its title and content.
    const QVariantMap dialog = dialogs.back().at(1).toMap();
    EXPECT_TRUE(dialog["content"].toString().contains("pkexec"));
    EXPECT_TRUE(dialog["content"].toString().endsWith(command));
    photograph("gamepad_no_pkexec");
    EXPECT_EQ(low_contrast_texts(overlay_of(window), window.grabWindow()), "") << code;
    // Converted to std::string so that the characters are compared; two plain char pointers would
    // compare addresses.
    if (code == std::string("en")) {
      EXPECT_EQ(dialog["title"].toString(), "Install the virtual controller driver");
      click("dialogButton1");
      ASSERT_TRUE(QTest::qWaitFor([&] { return text_of("messageText") == "Copied to clipboard"; },
                                  kPatienceMs));
      EXPECT_EQ(QGuiApplication::clipboard()->text(), command);
    } else {
      click("dialogButton0");
    }
    // The dialog has to be gone before the next language opens a new one, or the next wait for
    // "dialogButton1" would be met by the old dialog.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("dialogButton1"); }, kPatienceMs));
  }
}

}  // namespace
}  // namespace tarn::app
