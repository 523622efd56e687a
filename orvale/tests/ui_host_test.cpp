// The engine program, in server mode and windowed, against a UI host written in Python that comes
// late, goes and comes back, and sends a line far over the link's cap.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "output_text.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"
#include "settings_files.h"

namespace orvale::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;
using platform::testing::TempDir;

// Each test starts the engine and the host script as child processes that meet in a temporary
// runtime directory, then judges the run by exit statuses and printed text. The engine has to be
// running first, because one test wants it to fail a few attempts and the other hands its pid to
// the host. While the host works, the engine's output is drained; the final counts are read after
// both processes have been waited for. Either test runs once for each Mode value, with directories
// of its own.
constexpr auto kLongWait = 300s;  // for what takes a few seconds on an idle machine

// The "name value" lines the UI host reports.
std::map<std::string, std::string> reports_of(const std::string& output) {
  std::map<std::string, std::string> reports;
  std::istringstream lines(output);
  // Extraction splits at any white space, so the pairing goes by words and not by lines: "a 1\nb
  // 2" gives a=1 and b=2, and a third word on a line would shift the pairs after it. A repeated
  // name keeps its last value, and a name without a value at the end is dropped.
  for (std::string name, value; lines >> name >> value;)
    reports[name] = value;
  return reports;
}

struct Mode {
  // Used twice: as the suffix of the test's name and in SetUp, which compares it with "windowed"
  // to demand a display. A change of the text has to be made in both places.
  const char* name;
  std::vector<std::string> arguments;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the bytes of the struct.
void PrintTo(const Mode& mode, std::ostream* out) {
  *out << mode.name;
}

// Port 0 leaves the choice of a free port to the system, so runs side by side do not collide.
const Mode kServer{"server",
                   {"--connect-ui", "--ar-device-type", "{\"Remote\":\"127.0.0.1:0\"}", "udp"}};
const Mode kWindowed{"windowed", {"--connect-ui", "--ar-device-type", "virtual"}};

class UiHostTest : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    python_ = std::getenv("TARN_PYTHON") ? std::getenv("TARN_PYTHON") : "";
    ASSERT_TRUE(std::filesystem::exists(python_)) << "TARN_PYTHON must name a python3";
    if (std::string(GetParam().name) == "windowed") {
      ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under the tests' Xvfb";
    }
  }

  ChildProcess start_engine() {
    return ChildProcess(ORVALE_PROGRAM, GetParam().arguments,
                        {{"XDG_CONFIG_HOME", home_.path().string()},
                         {"XDG_RUNTIME_DIR", runtime_.path().string()},
                         {"SPDLOG_LEVEL", std::nullopt}});
  }
  ChildProcess start_host(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{UI_HOST_SCRIPT};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return ChildProcess(python_, all);
  }
  std::string socket_path() const { return (runtime_.path() / "tarnxr.sock").string(); }

  // The host's exit status, the engine's output taken in meanwhile so that it never blocks.
  static std::optional<int> wait_for_host(ChildProcess& host, ChildProcess& engine) {
    // A pass takes up to 50 ms for the host and 50 ms for the engine. When the deadline passes,
    // the result is an empty optional, which never equals 0, so the callers' comparison with 0
    // fails on a timeout too.
    for (auto deadline = std::chrono::steady_clock::now() + kLongWait;
         std::chrono::steady_clock::now() < deadline;) {
      if (auto status = host.wait_for_exit(50ms)) return status;
      (void)engine.read_line(50ms);
    }
    return std::nullopt;
  }

  std::string python_;
  // The child processes are locals of the test bodies, so they are destroyed before these
  // directories, which belong to the fixture.
  TempDir home_{"orvale-ui-host-home"};
  TempDir runtime_{"orvale-ui-host-runtime"};
};

TEST_P(UiHostTest, AHostThatComesLateAndComesBackIsReachedEveryTime) {
  constexpr int kRounds = 20;
  const auto started = std::chrono::steady_clock::now();
  ChildProcess engine = start_engine();
  // The host is not there for the engine's first attempts.
  const std::string failed = "Failed to connect to socket: ";
  // Goes on until both hold: two failed attempts are printed and five seconds have passed. An
  // engine that exits meanwhile fails the test at once instead of using up the 120 seconds.
  for (auto deadline = started + 120s; count_of(engine.standard_output(), failed) < 2 ||
                                       std::chrono::steady_clock::now() < started + 5s;) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << engine.standard_output();
    ASSERT_FALSE(engine.wait_for_exit(50ms)) << engine.standard_output() << engine.standard_error();
  }

  ChildProcess host = start_host({"reconnect", socket_path(), std::to_string(kRounds)});
  const std::optional<int> host_status = wait_for_host(host, engine);
  EXPECT_EQ(host_status, 0) << host.standard_error() << engine.standard_output();
  // The host has ended by now, so what is left for the engine is its own shutdown, hence the
  // shorter wait.
  EXPECT_EQ(engine.wait_for_exit(60s), 0) << "the Exit after the last round ends the engine\n"
                                          << engine.standard_output() << engine.standard_error();

  const auto reports = reports_of(host.standard_output());
  EXPECT_EQ(count_of(host.standard_output(), "reconnected "), static_cast<std::size_t>(kRounds));
  // Fatal, because `at` below would throw on a missing name.
  ASSERT_TRUE(reports.contains("first_message_after_s")) << host.standard_output();
  RecordProperty("first_message_after_s", reports.at("first_message_after_s"));
  if (reports.contains("longest_reconnect_s"))
    RecordProperty("longest_reconnect_s", reports.at("longest_reconnect_s"));
  const std::string& out = engine.standard_output();
  // One connection for the first arrival and one for each return: 20 + 1 = 21. An exact count also
  // catches connections made twice.
  EXPECT_EQ(count_of(out, "Successfully connected to UI socket."),
            static_cast<std::size_t>(kRounds + 1))
      << out;
  // The host going away between rounds must not show up as a read error.
  EXPECT_EQ(count_of(out, "Failed to read from socket"), 0u) << out;
  EXPECT_NE(out.find("Got message: Exit"), std::string::npos) << out;
}

TEST_P(UiHostTest, AHundredMegabyteLineIsDroppedOnceAndTheNextPingAnswered) {
  ChildProcess engine = start_engine();
  // The engine is started first because its pid is one of the host's arguments.
  ChildProcess host = start_host({"long-line", socket_path(), std::to_string(engine.pid()), "100"});
  const std::optional<int> host_status = wait_for_host(host, engine);
  EXPECT_EQ(host_status, 0) << host.standard_error() << engine.standard_output();
  EXPECT_EQ(engine.wait_for_exit(60s), 0) << engine.standard_output() << engine.standard_error();

  const std::string& out = engine.standard_output();
  EXPECT_EQ(missing_settings_files(home_.path()), "");
  EXPECT_EQ(count_of(out + engine.standard_error(), "ResourceRegisterPlugin is not part"), 0u);
  // One report for the whole line, however many reads it arrives in. The failure text is cut to
  // 2000 characters to stay readable.
  EXPECT_EQ(count_of(out, "Dropped a message over 1048576 bytes\n"), 1u) << out.substr(0, 2000);
  // The remains of the dropped line must not be parsed as a message of their own.
  EXPECT_EQ(count_of(out, "Got invalid message"), 0u) << out.substr(0, 2000);
  const auto reports = reports_of(host.standard_output());
  ASSERT_TRUE(reports.contains("resident_after_kb")) << host.standard_output();
  const long before = std::stol(reports.at("resident_before_kb"));
  const long after = std::stol(reports.at("resident_after_kb"));
  // Generous: the link keeps at most one capped line; what was dropped is not kept.
  EXPECT_LT(after - before, 32 * 1024) << before << " kB before, " << after << " kB after";
  RecordProperty("resident_growth_kb", std::to_string(after - before));
  RecordProperty("pong_after_s", reports.at("pong_after_s"));
}

// The last argument turns a Mode into a test name suffix, which may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Modes, UiHostTest, ::testing::Values(kServer, kWindowed),
                         [](const ::testing::TestParamInfo<Mode>& mode) {
                           return std::string(mode.param.name);
                         });

}  // namespace
}  // namespace orvale::testing
