// The server sub-commands of the built program with real peers: a Python OpenTrack sender as the
// Remote source, a Python receiver for the udp output, the host literal, and commands on
// standard input.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "caught_signal.h"
#include "opentrack_sender.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"

namespace orvale::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::ChildInput;
using platform::testing::ChildProcess;
using platform::testing::EnvironmentChanges;
using platform::testing::TempDir;

// The path comes from a macro that the build must define. It is run directly as a child process,
// and in one test it is handed to `/bin/sh` as `$0`.
const std::string kProgram = ORVALE_PROGRAM;

// Prints its port, then each datagram's length and six values.
constexpr const char* kReceiver = R"(
import socket, struct, sys
host = sys.argv[1]
s = socket.socket(socket.AF_INET6 if ':' in host else socket.AF_INET, socket.SOCK_DGRAM)
s.bind((host, 0))
print('port', s.getsockname()[1], flush=True)
while True:
    data, _ = s.recvfrom(4096)
    print(len(data), ' '.join('%.3f' % v for v in struct.unpack('<6d', data)), flush=True)
)";

// Each test has its own temporary home. The two processes are optional members so that a test can
// end one and start its successor while the home, with the state the engine saved in it, stays.
class ServerProgram : public ::testing::Test {
 protected:
  // Pointing the configuration folder into `home` keeps the user's own settings out of the tests
  // and lets one engine run read what the run before it stored.
  EnvironmentChanges environment() {
    return {{"XDG_CONFIG_HOME", home.path().string()}, {"SPDLOG_LEVEL", std::nullopt}};
  }
  std::filesystem::path glasses_state() {
    return home.path() / "tarn_xr" / "storage" / "glasses_state_remote.json";
  }
  // The receiver on `host`, its port once it is bound.
  std::string start_receiver(const std::string& host) {
    // The script binds port 0, so the system picks a free one. Its first output line therefore
    // gives the port and also proves that the socket is bound before an engine sends to it.
    receiver.emplace("/usr/bin/python3", std::vector<std::string>{"-c", kReceiver, host});
    const std::string line = receiver->read_line(30s);
    EXPECT_TRUE(line.starts_with("port ")) << line << receiver->standard_error();
    // "port " is five characters long, so "port 40123" leaves "40123".
    return line.substr(5);
  }
  // The engine with a Remote source and the udp output; the port the source listens on.
  int start_engine(const std::vector<std::string>& udp_options) {
    // Options of the whole program stand before the sub-command and those of `udp` after it. Port
    // 0 again leaves the choice to the system, so the real port has to be read from the engine's
    // output.
    std::vector<std::string> arguments = {"--ar-device-type", R"({"Remote":"127.0.0.1:0"})", "udp"};
    arguments.insert(arguments.end(), udp_options.begin(), udp_options.end());
    engine.emplace(kProgram, arguments, environment());
    const std::string announced = "Local IP address: 127.0.0.1:";
    EXPECT_TRUE(engine->wait_for_output(announced, 30s)) << engine->standard_output();
    const std::string& out = engine->standard_output();
    // `std::stoi` stops at the first character that is not a digit, so the output after the port
    // does no harm.
    return std::stoi(out.substr(out.find(announced) + announced.size()));
  }
  // The yaw of the first datagram that comes while the sender sends `degrees`.
  double yaw_received(int source_port, float degrees) {
    // The sender is local to this call, so it exists while the line below is awaited and is
    // destroyed on return.
    ChildProcess sender(
        "/usr/bin/python3",
        {"-c", kOpenTrackSender, std::to_string(source_port), std::to_string(degrees)}, {},
        ChildInput::open_pipe);
    const std::string line = receiver->read_line(30s);
    std::istringstream fields(line);
    std::string length, x, y, z, yaw;
    fields >> length >> x >> y >> z >> yaw;
    // Six doubles of 8 bytes make 48. For 10 degrees the line starts like "48 0.000 0.000 0.000
    // 10.000", with the yaw as the fourth value after the position.
    EXPECT_EQ(length, "48") << line;
    // When no line came, -1000 fails the caller's comparison, where `std::stod` would throw on an
    // empty string.
    return yaw.empty() ? -1000.0 : std::stod(yaw);
  }
  void stop_engine() {
    // Until the engine has its handler in place, SIGINT would kill it by default and the exit
    // status below could not be 0.
    ASSERT_TRUE(wait_until_caught(*engine, SIGINT));
    engine->send_signal(SIGINT);
    EXPECT_EQ(engine->wait_for_exit(30s), 0) << engine->standard_output();
    engine.reset();
  }
  // Replaces the first occurrence of `from`, which must match the saved JSON to the space. Call it
  // between `stop_engine()` and the next `start_engine()`: the file exists only after a run, and
  // the next run has to find the edit at its start.
  void change_state(const std::string& from, const std::string& to) {
    std::stringstream text;
    text << std::ifstream(glasses_state()).rdbuf();
    std::string state = text.str();
    const std::size_t at = state.find(from);
    ASSERT_NE(at, std::string::npos) << state;
    // The old text is already in memory, so the truncation on opening loses nothing.
    std::ofstream(glasses_state()) << state.replace(at, from.size(), to);
  }

  // Declared before the processes and so destroyed after them: the engine is gone before its
  // configuration folder is.
  TempDir home{"orvale-server-program-test"};
  std::optional<ChildProcess> receiver;
  std::optional<ChildProcess> engine;
};

// Three engine runs share one home, and the state file is edited between them. The same 10 degrees
// go in each time, so the difference in the yaw that arrives comes from the edit.
TEST_F(ServerProgram, UdpForwardsTheRemotePoseThroughTheGlassesState) {
  const std::string port = start_receiver("127.0.0.1");
  int source = start_engine({"--port", port});
  EXPECT_NEAR(yaw_received(source, 10.0f), 10.0, 1e-3);
  EXPECT_TRUE(engine->wait_for_output("OpenTrack UDP initialized, target: 127.0.0.1:" + port, 30s));
  stop_engine();

  change_state("\"yaw_sensitivity\": 1.0", "\"yaw_sensitivity\": 2.0");
  // A new receiver starts with empty output. The old one may still hold unread lines of the
  // previous run, which `yaw_received()` would take for the first datagram.
  receiver.reset();
  const std::string second_port = start_receiver("127.0.0.1");
  source = start_engine({"--port", second_port});
  // 10 degrees times the sensitivity of 2.0 gives 20.
  EXPECT_NEAR(yaw_received(source, 10.0f), 20.0, 1e-3);
  stop_engine();

  // The sensitivity edit is not undone, so without the pause the yaw would be 20 again and not 0.
  change_state("\"pause_3dof\": false", "\"pause_3dof\": true");
  receiver.reset();
  const std::string third_port = start_receiver("127.0.0.1");
  source = start_engine({"--port", third_port});
  EXPECT_NEAR(yaw_received(source, 10.0f), 0.0, 1e-3);
  stop_engine();
}

TEST_F(ServerProgram, UdpReachesAReceiverOnIpv6Loopback) {
  const std::string port = start_receiver("::1");
  const int source = start_engine({"--host", "::1", "--port", port});
  EXPECT_NEAR(yaw_received(source, 5.0f), 5.0, 1e-3);
  // The brackets keep the colons of the address apart from the one before the port.
  EXPECT_TRUE(engine->wait_for_output("target: [::1]:" + port, 30s)) << engine->standard_output();
  stop_engine();
}

TEST_F(ServerProgram, AHostNameIsRefused) {
  // The three sub-commands share the rule that `--host` takes an address literal; even "localhost"
  // is not looked up.
  for (const char* command : {"udp", "monado", "web-socket"}) {
    const auto done = platform::testing::run_to_end(
        kProgram,
        {"--ar-device-type", R"({"Remote":"127.0.0.1:0"})", command, "--host", "localhost"},
        environment());
    EXPECT_EQ(done.status, 1) << command << done.standard_output << done.standard_error;
    EXPECT_NE(done.standard_output.find(
                  "Invalid host address: \"localhost\" is not an IPv4 or IPv6 address literal"),
              std::string::npos)
        << done.standard_output;
  }
}

TEST_F(ServerProgram, ACommandFromAPipeThenQuietUntilCtrlC) {
  const std::filesystem::path input = home.path() / "input";
  std::ofstream(input) << "r\n";
  // `exec` replaces the shell, so `server.pid()` is the engine itself and both the thread search
  // and the signal below reach it. The program and the input file are passed as `$0` and `$1`,
  // which spares quoting their paths in the script.
  ChildProcess server(
      "/bin/sh",
      {"-c", "exec \"$0\" --ar-device-type '{\"Remote\":\"127.0.0.1:0\"}' udp < \"$1\"", kProgram,
       input.string()},
      environment());
  ASSERT_TRUE(server.wait_for_output("Sending fusion command: Recenter\n", 30s))
      << server.standard_output() << server.standard_error();
  const std::string& out = server.standard_output();
  EXPECT_NE(out.find("Starting CLI command listener\n r: recenter, c: calibrate, help: show "
                     "commands\n> "),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Received CLI command: Recenter\n"), std::string::npos) << out;
  // The input has ended: its listener is gone, nothing more is printed, and the engine sleeps
  // between its fixed steps (a tenth of a core at most, as without commands).
  const auto listener = std::filesystem::path("/proc") / std::to_string(server.pid()) / "task";
  // Linux lists each live thread as a folder under `task`, with its name in `comm`. A thread that
  // has ended drops out of the list, so a missing name means that the listener is gone.
  const auto listening = [&] {
    for (const auto& task : std::filesystem::directory_iterator(listener)) {
      std::string name;
      std::ifstream(task.path() / "comm") >> name;
      if (name == "cli-commands") return true;
    }
    return false;
  };
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (listening() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(5ms);
  EXPECT_FALSE(listening());
  const platform::testing::ProcessorShare share(server);
  // This second serves twice: it shows that the end of the input does not end the engine, and it
  // is the time over which `share` measures the processor use.
  EXPECT_FALSE(server.wait_for_exit(1s));
  EXPECT_LT(share.cores(), 0.1);
  // The end of the input must not be taken for an empty command.
  EXPECT_EQ(server.standard_output().find("Unknown command"), std::string::npos);
  ASSERT_TRUE(wait_until_caught(server, SIGINT));
  server.send_signal(SIGINT);
  EXPECT_EQ(server.wait_for_exit(30s), 0) << server.standard_output();
}

TEST_F(ServerProgram, WithTheUiHostStandardInputIsNotRead) {
  // The pipe stays open and unwritten, so a missing listener cannot be put down to input that had
  // already ended.
  ChildProcess server(kProgram,
                      {"--connect-ui", "--ar-device-type", R"({"Remote":"127.0.0.1:0"})", "udp"},
                      environment(), ChildInput::open_pipe);
  ASSERT_TRUE(server.wait_for_output("Local IP address: 127.0.0.1:", 30s));
  ASSERT_TRUE(wait_until_caught(server, SIGINT));
  server.send_signal(SIGINT);
  EXPECT_EQ(server.wait_for_exit(30s), 0);
  // Looked for only after the exit, when no more output can follow.
  EXPECT_EQ(server.standard_output().find("CLI command listener"), std::string::npos);
}

}  // namespace
}  // namespace orvale::testing
