// The gamepad screen's state on the native fake: the bind-host rules, the port rule, the driver
// probe and installer, the LAN prefill, and the pad calls of a start, a stop and a close.

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QUdpSocket>

#include <memory>

#include "app/modules/game_mode/gamepad_state.h"
#include "app/services/native_bridge_service.h"
#include "engine_services_home.h"

namespace tarn::app {
namespace {

// The pad's calls as they reach the library; the probe's answers one a call (the last stays).
class PadNative : public FakeNativeLib {
 public:
  // Must never be empty, since getDriverVersion() reads the front without a check. A test replaces
  // the queue before start(), which takes the first answer.
  std::deque<std::optional<std::string>> versions{std::string("uinput, Linux 6.1.0")};
  std::vector<std::string> probed;
  std::vector<std::string> calls;
  std::optional<std::string> connect_error;

  // The result is ready at once rather than later, which lets the tests read gate() directly after
  // start() or probeDriver() without waiting.
  native::Async<std::optional<std::string>> getDriverVersion(const std::string& path) override {
    probed.push_back(path);
    auto answer = versions.front();
    // The last answer is kept and repeated. With {blank, nullopt, "uinput, Linux 6.1.0"} the third
    // call and those after it return the version string.
    if (versions.size() > 1) versions.pop_front();
    return native::Async<std::optional<std::string>>::ready(answer);
  }
  native::Async<native::Unit> connectXbox360(const native::VigemServiceImpl&) override {
    // Logged before the error is considered, so a connect that fails still appears in `calls`. An
    // empty list therefore proves that the library was not asked at all.
    calls.push_back("connect");
    if (connect_error)
      return native::Async<native::Unit>::failed(
          {native::BridgeError::Kind::NativeCall, *connect_error, {}});
    return native::Async<native::Unit>::ready(native::Unit{});
  }
  native::Async<native::Unit> disconnect(const native::VigemServiceImpl&) override {
    calls.push_back("disconnect");
    return native::Async<native::Unit>::ready(native::Unit{});
  }
};

class GamepadStateTest : public ::testing::Test, public EngineServicesHome {
 protected:
  // write_installer() changes PATH for the whole process; the value saved when the fixture was
  // built is put back whether or not the test used it.
  ~GamepadStateTest() override { qputenv("PATH", path_); }

  // Attaches the services without starting, so the gate is still "loading" on return. The state
  // gets pointers to the fixture's members and must be destroyed before them, as a local in the
  // test body is. The lambda keeps its own copy of the interfaces because it can be called after
  // make() has returned.
  std::unique_ptr<GamepadState> make(std::vector<NetworkInterface> interfaces = {}) {
    auto state = std::make_unique<GamepadState>();
    state->attach({&devices, &files, &ui, [interfaces] { return interfaces; }});
    return state;
  }
  std::unique_ptr<GamepadState> ready() {
    auto state = make();
    state->start();
    EXPECT_EQ(state->gate(), "ready");
    return state;
  }
  // The texts of the bars shown so far, joined by "|", once `count` are there.
  std::string bar_texts(int count = 1) {
    (void)QTest::qWaitFor([&] { return bars.count() >= count; }, 10000);
    // The result of the wait is ignored on purpose: after ten seconds the function returns
    // whatever is there, possibly an empty string, and the caller's comparison then fails with the
    // text it got. Argument 2 of a bar is its text.
    QStringList texts;
    for (const auto& bar : bars)
      texts << bar.at(2).toString();
    return texts.join("|").toStdString();
  }
  // The installer, with a stand-in privilege prompt first on PATH (the installer runs it; the
  // tests' installers do not).
  void write_installer(const QString& body) {
    QDir().mkpath(home.path("prompt_bin"));
    QFile prompt(home.path("prompt_bin/pkexec"));
    ASSERT_TRUE(prompt.open(QIODevice::WriteOnly));
    prompt.write("#!/bin/sh\nexit 1\n");
    // Both scripts are closed before anything can start them: Linux refuses to execute a file that
    // is still open for writing.
    prompt.close();
    prompt.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    // The folder goes in front so that this prompt is found before one installed on the machine.
    // It is joined to the saved `path_`, not to the current PATH, so repeated calls do not pile
    // up.
    qputenv("PATH", home.path("prompt_bin").toLocal8Bit() + ":" + path_);
    const QString path = files.virtualGamepadDriverPath();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // Declared before `devices`, which receives it on construction: members are built in this order
  // and destroyed in reverse, so the fake outlives the service.
  PadNative pad_native;
  NativeBridgeService devices{storage, router, pad_native};

  QByteArray path_ = qgetenv("PATH");
};

TEST(GamepadBindHost, TheRulesOfTheHostField) {
  struct Case {
    const char* typed;
    std::optional<QHostAddress> bound;
  };
  const QHostAddress any(QHostAddress::AnyIPv4);
  const std::vector<Case> cases = {
      {" LocalHost ", QHostAddress("127.0.0.1")},
      {"*", any},
      {"0.0.0.0", any},
      {"ANY", any},
      {"", any},
      {"  ", any},
      {"::1", QHostAddress("::1")},
      {" 192.168.1.20 ", QHostAddress("192.168.1.20")},
      {"my-pc", std::nullopt},
      {"192.168.1", std::nullopt},
      {"999.999.999.999", std::nullopt},
      {"127.1", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_udp_bind_host(c.typed), c.bound) << c.typed;
  }
}

TEST(GamepadLanAddress, TheFirstIPv4ThatIsNeitherLoopbackNorLinkLocal) {
  EXPECT_EQ(first_lan_ipv4({{"lo", true, {"127.0.0.1"}},
                            {"eth0", true, {"169.254.3.4", "192.168.1.20", "10.0.0.2"}},
                            {"wlan0", true, {"10.1.1.1"}}}),
            "192.168.1.20");
  EXPECT_EQ(first_lan_ipv4({{"lo", true, {"127.0.0.1"}}}), std::nullopt);
  EXPECT_EQ(first_lan_ipv4({}), std::nullopt);
}

TEST_F(GamepadStateTest, TheProbeAsksTheUinputDeviceAndABlankAnswerNeedsAnInstall) {
  // One answer for start() and one for each probeDriver() below. Blank text and a missing answer
  // both lead to "installRequired"; the third answer opens the gate.
  pad_native.versions = {std::string("  "), std::nullopt, std::string("uinput, Linux 6.1.0")};
  auto state = make();
  EXPECT_EQ(state->gate(), "loading");
  EXPECT_EQ(state->subtitleKey(), "gamepadCheckingDriver");
  state->start();
  EXPECT_EQ(state->gate(), "installRequired");
  EXPECT_EQ(state->subtitleKey(), "gamepadInstallPrompt");
  EXPECT_EQ(pad_native.probed, (std::vector<std::string>{"/dev/uinput"}));
  state->probeDriver(false);
  EXPECT_EQ(state->gate(), "installRequired");
  state->probeDriver(false);
  EXPECT_EQ(state->gate(), "ready");
  EXPECT_EQ(state->driverVersion(), "uinput, Linux 6.1.0");
  EXPECT_EQ(state->subtitleKey(), "gamepadStartServerHint");
  EXPECT_FALSE(state->recheckingDriver());
}

TEST_F(GamepadStateTest, WithoutTheInstallerNothingStarts) {
  pad_native.versions = {std::nullopt};
  auto state = make();
  state->start();
  state->launchInstaller();
  EXPECT_EQ(bar_texts(), "ViGEm installer was not found. Please install ViGEmBus manually.");
  // The one probe is that of start(): a launch that finds no installer does not ask for the driver
  // again.
  EXPECT_EQ(pad_native.probed.size(), 1u);
  EXPECT_FALSE(state->busy());
}

TEST_F(GamepadStateTest, TheInstallerStartsOnceWithoutArgumentsAndTheProbeRunsAgain) {
  // The answers go to start(), to the probe that launchInstaller() makes itself, and to the
  // explicit probe at the end. The second is still empty, so the gate stays closed right after the
  // launch.
  pad_native.versions = {std::nullopt, std::nullopt, std::string("uinput, Linux 6.1.0")};
  const QString starts = home.path("installer_starts");
  // The script appends its argument count to a file. Because it appends, a second start would add
  // a second line, so the content "0\n" proves both one start and no arguments.
  write_installer("echo \"$#\" >> '" + starts + "'");
  auto state = make();
  state->start();
  state->launchInstaller();
  EXPECT_EQ(pad_native.probed.size(), 2u);
  EXPECT_FALSE(state->busy());
  EXPECT_EQ(state->gate(), "installRequired");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(starts); }, 20000));
  QFile file(starts);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "0\n");
  state->probeDriver(false);
  EXPECT_EQ(state->gate(), "ready");
}

TEST_F(GamepadStateTest, AnInstallerThatCannotStartShowsItsOwnFailure) {
  pad_native.versions = {std::nullopt};
  write_installer("");
  // The file still exists but may no longer be executed, so the start itself fails. The bar must
  // then differ from the not-found text, which contains "ViGEm".
  QFile::setPermissions(files.virtualGamepadDriverPath(), QFile::ReadOwner);
  auto state = make();
  state->start();
  state->launchInstaller();
  const std::string shown = bar_texts();
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(shown.find("ViGEm"), std::string::npos) << shown;
  EXPECT_FALSE(state->busy());
}

TEST_F(GamepadStateTest, HostAndPortAreCheckedBeforeAnythingIsBound) {
  auto state = ready();
  struct Case {
    const char* host;
    const char* port;
    const char* shown;
  };
  // The bars alternate: the same bar twice in a row is shown once.
  const char* host_text = "Invalid host. Use an IPv4 address or 0.0.0.0 for all interfaces.";
  const char* port_text = "Port must be a number from 1 to 65535";
  const std::vector<Case> cases = {
      {"my-pc", "5000", host_text},      {"127.0.0.1", "0", port_text},
      {"192.168.1", "5000", host_text},  {"127.0.0.1", "65536", port_text},
      {"localhost.", "5000", host_text}, {"127.0.0.1", "", port_text},
  };
  for (const auto& c : cases) {
    // Cleared so that bar_texts() waits for this case's bar and does not return the one before.
    // The ports 0 and 65536 lie just outside the range 1 to 65535.
    bars.clear();
    state->setHost(c.host);
    state->setPort(c.port);
    state->startServer();
    EXPECT_EQ(bar_texts(), c.shown) << c.host << " " << c.port;
    EXPECT_FALSE(state->serverRunning());
  }
  EXPECT_TRUE(pad_native.calls.empty());
}

TEST_F(GamepadStateTest, APortInUseFailsTheStartAndSendsNoDisconnect) {
  // Stays open to the end of the test, so the port is occupied when startServer() tries to bind
  // it.
  QUdpSocket taken;
  ASSERT_TRUE(taken.bind(QHostAddress::LocalHost, 0));
  auto state = ready();
  state->setHost("127.0.0.1");
  state->setPort(QString::number(taken.localPort()));
  state->startServer();
  EXPECT_TRUE(bar_texts().starts_with("Could not start UDP gamepad server or plug controller: "))
      << bar_texts();
  EXPECT_FALSE(state->serverRunning());
  EXPECT_FALSE(state->busy());
  // The socket is bound before the pad is connected, so a failed bind leaves nothing to undo. The
  // check runs while `state` is alive, because its destruction sends a disconnect of its own.
  EXPECT_TRUE(pad_native.calls.empty());
  EXPECT_TRUE(home.log_text().contains("UDP gamepad start failed: "));
}

TEST_F(GamepadStateTest, AFailedConnectClosesTheSocket) {
  pad_native.connect_error = "no pad today";
  auto state = ready();
  state->setHost("127.0.0.1");
  QUdpSocket probe;
  ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
  const auto port = probe.localPort();
  probe.close();
  state->setPort(QString::number(port));
  state->startServer();
  EXPECT_FALSE(state->serverRunning());
  EXPECT_EQ(state->bound_port(), 0);
  EXPECT_TRUE(bar_texts().starts_with("Could not start UDP gamepad server or plug controller: "))
      << bar_texts();
  EXPECT_NE(bar_texts().find("no pad today"), std::string::npos) << bar_texts();
  QUdpSocket again;
  // Without address sharing this bind fails if the state still holds the port, so its success
  // proves that the failed connect closed the socket.
  EXPECT_TRUE(again.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress));
}

TEST_F(GamepadStateTest, StartStopAndCloseUnplugThePad) {
  auto state = ready();
  state->setHost("localhost");
  // The highest valid port, with blanks that the state must trim. The number is fixed, so the bind
  // below first finds out whether it is free and skips the test if not.
  state->setPort(" 65535 ");
  QUdpSocket blocker;
  if (!blocker.bind(QHostAddress::LocalHost, 65535, QAbstractSocket::DontShareAddress))
    GTEST_SKIP() << "port 65535 is in use here";
  blocker.close();
  state->startServer();
  ASSERT_TRUE(state->serverRunning());
  EXPECT_EQ(state->subtitleKey(), "gamepadServerRunning");
  EXPECT_TRUE(home.log_text().contains(
      "UDP gamepad server listening on 127.0.0.1:65535 (ViGEm connected)"));
  state->startServer();
  // The second startServer() on a running server does nothing: there is still one connect.
  EXPECT_EQ(pad_native.calls, (std::vector<std::string>{"connect"}));
  state->stopServer();
  EXPECT_FALSE(state->serverRunning());
  EXPECT_TRUE(home.log_text().contains("UDP gamepad server stopped"));
  EXPECT_EQ(pad_native.calls, (std::vector<std::string>{"connect", "disconnect"}));
  state.reset();
  // Destroying the state sends a disconnect even after stopServer() has sent one, so the library
  // sees two. The next test shows the same for a state that never served.
  EXPECT_EQ(pad_native.calls, (std::vector<std::string>{"connect", "disconnect", "disconnect"}));
}

TEST_F(GamepadStateTest, ClosingAScreenThatNeverServedStillUnplugs) {
  auto state = ready();
  state.reset();
  EXPECT_EQ(pad_native.calls, (std::vector<std::string>{"disconnect"}));
}

TEST_F(GamepadStateTest, TheLanAddressReplacesOnlyAnUntouchedHost) {
  const std::vector<NetworkInterface> lan = {{"lo", true, {"127.0.0.1"}},
                                             {"eth0", true, {"192.168.1.20"}}};
  auto untouched = make(lan);
  untouched->start();
  // The address is not filled in during start() but later, from the event loop, so the default is
  // still visible here and the change has to be waited for.
  EXPECT_EQ(untouched->host(), "127.0.0.1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return untouched->host() == "192.168.1.20"; }, 10000));

  auto typed = make(lan);
  typed->start();
  typed->setHost("10.0.0.5");
  // Nothing observable marks the end of a lookup that changes nothing, so the event loop simply
  // runs for a while before the typed host is checked.
  QTest::qWait(50);
  EXPECT_EQ(typed->host(), "10.0.0.5");
}

}  // namespace
}  // namespace tarn::app
