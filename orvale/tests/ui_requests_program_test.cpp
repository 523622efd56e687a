// The built engine driven by a UI host written in Python through the requests whose effects need
// no other program: windowed on an Xvfb of two monitors with Remote glasses fed by a Python
// OpenTrack sender, and in server mode, where the scene's requests change nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "desktop_testing/private_x_server.h"
#include "opentrack_sender.h"
#include "output_text.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"
#include "settings_files.h"

namespace orvale::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;
using platform::testing::run_to_end;
using platform::testing::TempDir;

// The fixture starts the engine, reads from its output the port it listens on, starts a sender for
// that port, and then runs a host script through a list of "send:" and "expect:" steps. A test
// calls `start` or `start_windowed` before `host`, since `host` and `output` use the engine
// without checking that it exists. The effects are then read from the text of both processes and,
// in one test, from a stored settings file. The order of lines matters as much as their presence,
// so many checks go through `in_order`.
constexpr auto kLongWait = 300s;  // for what takes a few seconds on an idle machine

// Builds the JSON record of a monitor; doubled braces are fmt's escape for single ones. The
// monitor at x 0 is the primary one: monitor_record(2, "RIGHT", 1920) gives "x":1920 and
// "is_primary":false. A width of 0 makes the empty window that the engine has to refuse.
std::string monitor_record(int id, std::string_view name, int x, int width = 1920) {
  return fmt::format(
      R"({{"id":{},"name":"{}","friendly_name":"{}","x":{},"y":0,"width":{},)"
      R"("height":1080,"scale_factor":1.0,"window_type":{{"Display":{{"rotation":0.0,)"
      R"("refresh_rate":60.0,"is_primary":{}}}}},"properties":{{"enabled":true,)"
      R"("capture_resolution":"R1080p","capture_fps":"F60"}},"pipewire_node_id":null}})",
      id, name, name, x, width, x == 0);
}

// The positions and the default width of these two match the monitors that start_windowed sets up
// with xrandr; change them together.
const std::string kLeft = monitor_record(1, "LEFT", 0);
const std::string kRight = monitor_record(2, "RIGHT", 1920);

class UiRequestsProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    python_ = std::getenv("TARN_PYTHON") ? std::getenv("TARN_PYTHON") : "";
    ASSERT_TRUE(std::filesystem::exists(python_)) << "TARN_PYTHON must name a python3";
    // Written before any test starts the engine, so that the engine finds the file at startup.
    write_quiet_app_settings(home_.path());
  }

  // The engine with Remote glasses; once it listens, a sender feeds them.
  void start(std::vector<std::string> arguments, std::optional<std::string> display) {
    // With port 0 the system picks a free port, which is why `start` has to learn the number from
    // the engine's output.
    std::vector<std::string> all{"--connect-ui", "--ar-device-type", R"({"Remote":"127.0.0.1:0"})"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    engine_.emplace(
        ORVALE_PROGRAM, all,
        platform::testing::EnvironmentChanges{{"DISPLAY", display},
                                              {"XDG_CONFIG_HOME", home_.path().string()},
                                              {"XDG_RUNTIME_DIR", runtime_.path().string()},
                                              {"SPDLOG_LEVEL", std::nullopt}});
    // 0 stands for no announced port, and without a port there is nothing to start the sender
    // with.
    const int port = announced_remote_port(*engine_, kLongWait);
    ASSERT_NE(port, 0) << output();
    // Kept in a member so that the sender lives on after `start` returns.
    sender_.emplace(
        python_, std::vector<std::string>{"-c", kOpenTrackSender, std::to_string(port), "0"},
        platform::testing::EnvironmentChanges{}, platform::testing::ChildInput::open_pipe);
  }
  // Runs the host through `steps`; its exit status, the engine's output taken in meanwhile.
  std::optional<int> host(const std::vector<std::string>& steps) {
    // The mode word and the socket path come first, then the steps in the order in which they are
    // to be carried out.
    std::vector<std::string> all{UI_HOST_SCRIPT, "requests",
                                 (runtime_.path() / "tarnxr.sock").string()};
    all.insert(all.end(), steps.begin(), steps.end());
    host_.emplace(python_, all);
    for (auto deadline = std::chrono::steady_clock::now() + kLongWait;
         std::chrono::steady_clock::now() < deadline;) {
      // An early return leaves the engine running; the tests wait for its exit themselves. Past
      // the deadline the result is empty and so unequal to 0.
      if (auto status = host_->wait_for_exit(50ms)) return status;
      engine_->collect_output(50ms);
    }
    return std::nullopt;
  }
  // On two monitors LEFT and RIGHT, with one panel, of LEFT, once the glasses are connected.
  void start_windowed(desktop::testing::PrivateXServer& server) {
    const char* names[] = {"LEFT", "RIGHT"};
    for (int i = 0; i < 2; ++i) {
      // The geometry reads width/mm x height/mm + x + y: i = 0 gives 1920/508x1080/286+0+0 and i =
      // 1 gives +1920+0. Only the first monitor takes the server's output "screen"; the second is
      // made with "none", as an output belongs to one monitor at a time.
      const auto set = run_to_end(
          "xrandr", {"-display", server.display(), "--setmonitor", names[i],
                     fmt::format("1920/508x1080/286+{}+0", i * 1920), i == 0 ? "screen" : "none"});
      ASSERT_EQ(set.status, 0) << set.standard_error;
    }
    // A fatal assertion inside a helper leaves only that helper, so its callers have to check for
    // it and stop as well.
    ASSERT_NO_FATAL_FAILURE(start(
        {"--json",
         fmt::format(R"({{"initial_rendering_monitors":[{}],"immersive_assets":[]}})", kLeft)},
        server.display()));
    // Requests such as Recenter need the glasses, so no host is started before they are connected.
    ASSERT_TRUE(engine_->wait_for_output("Showing popup: Glasses connected", kLongWait))
        << output();
  }
  // The streams are joined, not interleaved, so a line's place says nothing about order between
  // standard output and standard error.
  std::string output() { return engine_->standard_output() + engine_->standard_error(); }
  std::string stored(const std::string& name) {
    return file_text(storage_under(home_.path()) / (name + ".json"));
  }

  std::string python_;
  TempDir home_{"orvale-ui-requests-home"};
  TempDir runtime_{"orvale-ui-requests-runtime"};
  // The three processes are declared after the directories and so are destroyed before them, the
  // host first and the engine last.
  std::optional<ChildProcess> engine_;
  std::optional<ChildProcess> sender_;
  std::optional<ChildProcess> host_;
};

TEST_F(UiRequestsProgram, WindowedEveryRequestHasItsEffect) {
  // Wide enough for two monitors of 1920 side by side. The server is a local and goes before the
  // fixture's engine, which the test has waited for by then.
  desktop::testing::PrivateXServer server{"3840x1080x24"};
  ASSERT_NO_FATAL_FAILURE(start_windowed(server));

  // Expected texts end in the middle of the JSON, so they name only the start of a reply. Two
  // messages joined by \n go out in one write, which tests that the engine splits them. The field
  // of view goes from 25 to 30, is then refused at 0, and returns to 25 with the reset.
  const std::optional<int> status = host({
      "send:\"Ping\"",
      "expect:\"Pong\"",
      "send:{\"ShowPopup\":\"hi\"}",
      "send:\"StartCalibration\"",
      "send:{\"GlassesCommand\":\"Recenter\"}",
      "send:\"ZoomOutCamera\"",
      "send:\"SyncDisplayPositions\"",
      "send:{\"KeyboardInput\":[\"keya\",true]}",
      "send:{\"Activate\":" + monitor_record(3, "EMPTY", 3840, 0) + "}",
      "send:{\"Activate\":" + kRight + "}\n{\"Deactivate\":" + kRight + "}",
      "send:\"SyncGlassesSettings\"",
      "expect:{\"GlassesSettingsChanged\":{\"camera_fov\":25.0,",
      "send:{\"UpdateGlassesSettings\":{\"camera_fov\":30.0,\"glass_state\":null}}",
      "expect:{\"GlassesSettingsChanged\":{\"camera_fov\":30.0,",
      "send:{\"UpdateGlassesSettings\":{\"camera_fov\":0.0,\"glass_state\":null}}",
      "send:\"ResetGlassesSettings\"",
      "expect:{\"GlassesSettingsChanged\":{\"camera_fov\":25.0,",
      "send:\"Ping\"",
      "expect:\"Pong\"",  // no second reply to the reset came before it
      "send:\"Exit\"\n{\"ShowPopup\":\"late\"}",
  });
  EXPECT_EQ(status, 0) << host_->standard_output() << host_->standard_error() << output();
  EXPECT_EQ(engine_->wait_for_exit(60s), 0) << output();
  const std::string out = engine_->standard_output();
  // What the requests print at once, then what their triggers print after the frame's requests.
  EXPECT_TRUE(in_order(out, {"Server requested calibration", "Unknown remote keyboard key: keya",
                             "Queueing popup: hi", "Zooming out camera",
                             "Syncing display positions", "Not enoughOrvale positions to sync"}));
  // Checked apart from the lines above, because the order between the fusion commands and those
  // lines is not fixed here.
  EXPECT_TRUE(in_order(
      out, {"Sending fusion command: StartCalibration", "Sending fusion command: Recenter"}));
  // RIGHT has id 2, which is the number the deactivation prints.
  EXPECT_TRUE(in_order(out, {"Activating Monitor: ", "\"RIGHT\"", "Monitor Deactivated: 2"}))
      << "both of one write, in order";
  EXPECT_EQ(count_of(out, "Activating Monitor: RenderingWindow { id: 3,"), 0u)
      << "the empty window is refused before any panel";
  // The record for EMPTY has width 0 and the fixed height 1080, hence "0x1080".
  EXPECT_TRUE(in_order(output(), {"Refused to activate EMPTY: its size 0x1080 is empty"}));
  EXPECT_TRUE(in_order(out, {"Queueing popup: late"})) << "after Exit in the same write";
  EXPECT_EQ(count_of(host_->standard_output(), "{\"GlassesSettingsChanged\""), 3u)
      << "one for the sync, the new field of view and the reset each; none for the refused one\n"
      << host_->standard_output();
  // The last change is the reset, so the file must hold 25 again and neither 30 nor the refused 0.
  EXPECT_NE(stored("app_settings").find("\"camera_fov_angle\": 25.0"), std::string::npos)
      << stored("app_settings");
}

TEST_F(UiRequestsProgram, DeactivatingTheLastPanelEndsTheEngine) {
  desktop::testing::PrivateXServer server{"3840x1080x24"};
  ASSERT_NO_FATAL_FAILURE(start_windowed(server));
  // The engine started with LEFT alone, so this request leaves no panel. No Exit is sent: the
  // engine has to end by itself, with status 0.
  const std::optional<int> status = host({"send:{\"Deactivate\":" + kLeft + "}"});
  EXPECT_EQ(status, 0) << host_->standard_output() << host_->standard_error() << output();
  EXPECT_EQ(engine_->wait_for_exit(60s), 0) << output();
  EXPECT_TRUE(in_order(engine_->standard_output(),
                       {"Monitor Deactivated: 1", "No Window to render, Closing Orvale"}));
}

TEST_F(UiRequestsProgram, InServerModeTheSceneRequestsChangeNothing) {
  // No X server is started, and the engine is given no display.
  start({"udp"}, std::nullopt);
  // The glasses have to deliver a state before the calibration and recenter requests can be passed
  // on.
  ASSERT_TRUE(engine_->wait_for_output("Glasses local state: ", kLongWait)) << output();
  const std::optional<int> status = host({
      "send:\"Ping\"",
      "expect:\"Pong\"",
      "send:{\"ShowPopup\":\"hi\"}",
      "send:\"ZoomOutCamera\"",
      "send:\"SyncDisplayPositions\"",
      "send:{\"Activate\":" + kRight + "}\n{\"Deactivate\":" + kRight + "}",
      "send:{\"SetBasicModeCurvature\":1.7}",
      "send:{\"SetBasicModeGap\":0.5}",
      "send:\"StartCalibration\"",
      "send:{\"GlassesCommand\":\"Recenter\"}",
      "send:\"SyncGlassesSettings\"",
      "expect:{\"GlassesSettingsChanged\":{\"camera_fov\":25.0,",
      "send:{\"UpdateGlassesSettings\":{\"camera_fov\":30.0,\"glass_state\":null}}",
      "send:\"ResetGlassesSettings\"",
      "expect:{\"GlassesSettingsChanged\":{\"camera_fov\":25.0,",
      "send:\"Ping\"",
      "expect:\"Pong\"",
      "send:\"Exit\"",
  });
  // One reply for the sync and one for the reset. Unlike in the windowed test, the update to 30
  // brings none, and both replies carry 25.
  EXPECT_EQ(count_of(host_->standard_output(), "{\"GlassesSettingsChanged\""), 2u)
      << host_->standard_output();
  EXPECT_EQ(status, 0) << host_->standard_output() << host_->standard_error() << output();
  EXPECT_EQ(engine_->wait_for_exit(60s), 0) << output();
  const std::string out = engine_->standard_output();
  EXPECT_TRUE(
      in_order(out, {"Server requested calibration", "Sending fusion command: StartCalibration",
                     "Sending fusion command: Recenter"}));
  // Fragments, so that any wording of these effects is caught, in either stream. The leading \n
  // ties "error [" to the start of a line.
  for (const char* none : {"popup", "Zooming out", "Syncing display", "Activating Monitor",
                           "Monitor Deactivated", "\nerror ["})
    EXPECT_EQ(count_of(output(), none), 0u) << none << "\n" << output();
}

}  // namespace
}  // namespace orvale::testing
