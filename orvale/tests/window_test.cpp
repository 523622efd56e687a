// The windowed engine under an Xvfb of its own: its window appears and stays, with paced frames,
// until SIGTERM or a close request of the window ends the engine in order.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fmt/format.h>

#include "desktop_testing/private_x_server.h"
#include "desktop_testing/top_level_windows.h"
#include "display_records.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"
#include "settings_files.h"

namespace orvale::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;

void expect_lines_in_order(const std::string& out, std::initializer_list<std::string_view> lines) {
  std::size_t at = 0;
  for (std::string_view line : lines) {
    at = out.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << " in order in:\n" << out;
  }
}

// The engine with a virtual device, running with its window shown.
class WindowedEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(windows) << "the private Xvfb is up";
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!window && std::chrono::steady_clock::now() < deadline) {
      ASSERT_FALSE(engine.wait_for_exit(20ms)) << output();
      window = windows.find("TarnXR Orvale");
    }
    ASSERT_TRUE(window) << output();
  }
  std::string output() const { return engine.standard_output() + engine.standard_error(); }

  // An X server of this test alone: the windows of tests running beside it may have the same
  // title, and must not get its close request. A small screen, as the window covers it: the
  // processor time of its frames stays that of the pacing, not of drawing many pixels.
  desktop::testing::PrivateXServer server{"1280x720x24"};
  desktop::testing::TopLevelWindows windows{server.display()};
  const platform::testing::TempDir home{"orvale-window-test"};
  ChildProcess engine{ORVALE_PROGRAM,
                      {"--ar-device-type", "virtual"},
                      {{"DISPLAY", server.display()},
                       {"XDG_CONFIG_HOME", home.path().string()},
                       {"SPDLOG_LEVEL", std::nullopt}}};
  std::optional<std::uint64_t> window;
};

TEST_F(WindowedEngine, RunsWithItsWindowUntilSigterm) {
  const platform::testing::ProcessorShare share(engine);
  EXPECT_FALSE(engine.wait_for_exit(2s)) << "the engine keeps running with its window";
  // Frames paced to the display: far from the many cores that unpaced drawing on the software
  // renderer takes. A paced frame with the menu and overlays costs well over half a core in the
  // sanitizer build, so the bound is two cores.
  EXPECT_LT(share.cores(), 2.0);
  ASSERT_TRUE(engine.catches(SIGTERM));

  engine.send_signal(SIGTERM);
  EXPECT_EQ(engine.wait_for_exit(30s), 0) << output();
  expect_lines_in_order(engine.standard_output(),
                        {"Starting Orvale with AR device type: None", "Backends: DX12",
                         "GPU Power Preference: HighPerformance", "DXCompiler: Fxc",
                         "Exit signal received; requesting AppExit", "Preparing orvale for exit",
                         "Shutting down AR bridge"});
}

// Settings files just under the size the engine reads, each a long list to parse: a start that
// spends its first seconds loading them.
void write_slow_settings(const std::filesystem::path& config_home) {
  std::filesystem::create_directories(storage_under(config_home));
  std::string padding = R"({"padding": [)";
  while (padding.size() < 15 * 1024 * 1024)
    padding += "0,";
  padding += "0]}";
  for (const char* name : kSettingsFiles)
    std::ofstream(storage_under(config_home) / (std::string(name) + ".json")) << padding;
}

TEST(SlowStart, ASigtermWhileTheSettingsLoadEndsTheEngineInOrder) {
  desktop::testing::PrivateXServer server{"1280x720x24"};
  const platform::testing::TempDir home{"orvale-slow-start-test"};
  write_slow_settings(home.path());
  ChildProcess engine{ORVALE_PROGRAM,
                      {"--ar-device-type", "virtual"},
                      {{"DISPLAY", server.display()},
                       {"XDG_CONFIG_HOME", home.path().string()},
                       {"SPDLOG_LEVEL", std::nullopt}}};
  // The first line comes before the settings are read.
  ASSERT_TRUE(engine.wait_for_output("Starting Orvale with AR device type", 60s))
      << engine.standard_error();
  EXPECT_TRUE(engine.catches(SIGTERM)) << "the handler is there before the slow start";
  engine.send_signal(SIGTERM);
  EXPECT_EQ(engine.wait_for_exit(120s), 0) << engine.standard_output() << engine.standard_error();
  expect_lines_in_order(engine.standard_output(),
                        {"Starting Orvale with AR device type: None",
                         "Exit signal received; requesting AppExit", "Preparing orvale for exit"});
}

TEST_F(WindowedEngine, ClosingItsWindowEndsTheEngineInOrder) {
  windows.request_close(*window);
  EXPECT_EQ(engine.wait_for_exit(30s), 0) << output();
  expect_lines_in_order(engine.standard_output(),
                        {"Preparing orvale for exit", "Shutting down AR bridge"});
  EXPECT_EQ(engine.standard_output().find("Exit signal received"), std::string::npos);
}

std::size_t count_of(const std::string& text, std::string_view line) {
  std::size_t count = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
    ++count;
  return count;
}

// The engine started as the UI host starts it, without displays to show: its window goes to the
// first monitor and, once the pipelines are compiled, covers it borderless.
TEST(StartUpScene, TheWindowCoversTheMonitorOnceThePipelinesAreReady) {
  desktop::testing::PrivateXServer server;
  const platform::testing::TempDir home{"orvale-start-up-test"};
  ChildProcess engine{ORVALE_PROGRAM,
                      {"--json", R"({"initial_rendering_monitors":[],"immersive_assets":[]})"},
                      {{"DISPLAY", server.display()},
                       {"XDG_CONFIG_HOME", home.path().string()},
                       {"SPDLOG_LEVEL", std::nullopt}}};
  ASSERT_TRUE(engine.wait_for_output("Pipelines is ready\n", 120s))
      << engine.standard_output() << engine.standard_error();

  std::string geometry;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (geometry.find("-geometry 1920x1080+0+0") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    ChildProcess info{"xwininfo", {"-name", "TarnXR Orvale"}, {{"DISPLAY", server.display()}}};
    ASSERT_EQ(info.wait_for_exit(30s), 0) << info.standard_error();
    geometry = info.standard_output();
  }
  EXPECT_NE(geometry.find("-geometry 1920x1080+0+0"), std::string::npos) << geometry;

  EXPECT_EQ(missing_settings_files(home.path()), "");
  std::ifstream hotkeys(storage_under(home.path()) / "global_keybindings.json");
  const std::string table{std::istreambuf_iterator<char>(hotkeys), {}};
  for (const char* word : {"SuperLeft", "KeyE", "Middle"})
    EXPECT_NE(table.find(word), std::string::npos) << word << " in " << table;

  ASSERT_TRUE(engine.catches(SIGTERM));
  engine.send_signal(SIGTERM);
  EXPECT_EQ(engine.wait_for_exit(30s), 0) << engine.standard_error();
  const std::string& out = engine.standard_output();
  for (std::string_view line :
       {"Selected Monitor: screen\n", "Setting borderless (frame: 5, pipelines ready: true)\n",
        "Pipelines is ready\n"}) {
    EXPECT_EQ(count_of(out, line), 1u) << line << " once in:\n" << out;
  }
}

// What a shell command prints against the display; the test fails when it does not end well.
std::string shell_on(const std::string& display, const std::string& command) {
  ChildProcess shell{"sh", {"-c", command}, {{"DISPLAY", display}}};
  EXPECT_EQ(shell.wait_for_exit(60s), 0) << command << ": " << shell.standard_error();
  return shell.standard_output();
}

// The root window's pixels in an area, as the X server holds them.
std::string pixels_of(const std::string& display, int x, int y, int width, int height) {
  std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(display.c_str()),
                                                         XCloseDisplay);
  if (!connection) return {};
  const auto destroy = [](XImage* image) { XDestroyImage(image); };
  std::unique_ptr<XImage, decltype(destroy)> image(
      XGetImage(connection.get(), DefaultRootWindow(connection.get()), x, y,
                static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap),
      destroy);
  if (!image) return {};
  return std::string(image->data, static_cast<std::size_t>(image->bytes_per_line) * height);
}

// A monitor without a CRTC of its own, right of the one output, named in the start-up record:
// the engine's window goes over it, and the other monitor's pixels stay as they were.
TEST(StartUpScene, AMonitorWithoutACrtcHoldsTheWindowAndNothingElse) {
  desktop::testing::PrivateXServer server{"3840x1080x24"};
  const std::string& display = server.display();
  shell_on(display,
           "xrandr --newmode half 124.4 1920 1920 1920 1920 1080 1080 1080 1080 && "
           "xrandr --addmode screen half && xrandr --output screen --mode half --fb 3840x1080 && "
           "xrandr --setmonitor Side 1920/508x1080/286+1920+0 none");
  ASSERT_NE(shell_on(display, "xrandr --listmonitors").find("Side 1920/508x1080/286+1920+0"),
            std::string::npos);
  const std::string left = pixels_of(display, 0, 0, 1920, 1080);
  ASSERT_FALSE(left.empty());
  const platform::testing::TempDir home{"orvale-side-monitor-test"};
  ChildProcess engine{ORVALE_PROGRAM,
                      {"--json", fmt::format(R"({{"monitor":{},"initial_rendering_monitors":[],)"
                                             R"("immersive_assets":[]}})",
                                             display_record(7, "Side", 1920, false))},
                      {{"DISPLAY", display},
                       {"XDG_CONFIG_HOME", home.path().string()},
                       {"SPDLOG_LEVEL", std::nullopt}}};
  ASSERT_TRUE(engine.wait_for_output("Pipelines is ready\n", 120s))
      << engine.standard_output() << engine.standard_error();

  const auto placed = [](const std::string& info) {
    return info.find("Absolute upper-left X:  1920\n") != std::string::npos &&
           info.find("Absolute upper-left Y:  0\n") != std::string::npos &&
           info.find("Width: 1920\n") != std::string::npos &&
           info.find("Height: 1080\n") != std::string::npos;
  };
  std::string info;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!placed(info) && std::chrono::steady_clock::now() < deadline)
    info = shell_on(display, "xwininfo -name 'TarnXR Orvale'");
  EXPECT_TRUE(placed(info)) << info;
  EXPECT_TRUE(pixels_of(display, 0, 0, 1920, 1080) == left) << "the other monitor is untouched";
  EXPECT_FALSE(pixels_of(display, 1920, 0, 1920, 1080) == left);

  engine.send_signal(SIGTERM);
  EXPECT_EQ(engine.wait_for_exit(30s), 0) << engine.standard_error();
  EXPECT_NE(engine.standard_output().find("Selected Monitor: Side\n"), std::string::npos)
      << engine.standard_output();
}

// Passthrough on a machine without a camera: the camera thread reports once, the frame loop
// warns every 300th frame without a picture, and the engine runs on until SIGTERM.
TEST(PassthroughWithoutCamera, WarnsAndRunsOnUntilSigterm) {
  desktop::testing::PrivateXServer server{"1280x720x24"};
  const platform::testing::TempDir home{"orvale-passthrough-test"};
  ChildProcess engine{ORVALE_PROGRAM,
                      {"--ar-device-type", R"("Virtual")", "--passthrough-mode"},
                      {{"DISPLAY", server.display()},
                       {"XDG_CONFIG_HOME", home.path().string()},
                       {"SPDLOG_LEVEL", std::nullopt}}};
  const auto output = [&] { return engine.standard_output() + engine.standard_error(); };
  constexpr std::string_view kNoFrames = "Passthrough has not produced frames yet";
  const auto deadline = std::chrono::steady_clock::now() + 180s;
  while (count_of(output(), kNoFrames) < 2 && std::chrono::steady_clock::now() < deadline) {
    ASSERT_FALSE(engine.wait_for_exit(100ms)) << output();
  }
  EXPECT_EQ(count_of(output(), kNoFrames), 2u) << output();
  EXPECT_EQ(count_of(output(),
                     "Passthrough capture thread failed to open camera for requested device usb"),
            1u)
      << output();
  ASSERT_TRUE(engine.catches(SIGTERM));
  engine.send_signal(SIGTERM);
  EXPECT_EQ(engine.wait_for_exit(30s), 0) << output();
}

// Two display records on the command line: two panels, each with its live capture, until
// SIGTERM ends the engine in order.
TEST(DisplayPanelsProgram, TwoDisplayRecordsCaptureUntilSigterm) {
  desktop::testing::PrivateXServer server;
  const platform::testing::TempDir home{"orvale-panels-program-test"};
  ChildProcess engine{ORVALE_PROGRAM,
                      {"--json", fmt::format(R"({{"initial_rendering_monitors":[{},{}],)"
                                             R"("immersive_assets":[]}})",
                                             screen_record(1), screen_record(2))},
                      {{"DISPLAY", server.display()},
                       {"XDG_CONFIG_HOME", home.path().string()},
                       {"SPDLOG_LEVEL", std::nullopt}}};
  const std::string active = "GPU capture stream active (1920×1080)";
  const auto output = [&] { return engine.standard_output() + engine.standard_error(); };
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  while (count_of(output(), active) < 2 && std::chrono::steady_clock::now() < deadline) {
    ASSERT_FALSE(engine.wait_for_exit(20ms)) << output();
  }
  EXPECT_EQ(count_of(output(), active), 2u) << output();
  EXPECT_EQ(count_of(engine.standard_output(), "Activating Monitor: "), 2u) << output();

  ASSERT_TRUE(engine.catches(SIGTERM));
  engine.send_signal(SIGTERM);
  EXPECT_EQ(engine.wait_for_exit(30s), 0) << output();
  expect_lines_in_order(engine.standard_output(),
                        {"Exit signal received; requesting AppExit", "Preparing orvale for exit",
                         "Shutting down AR bridge"});
  EXPECT_EQ(count_of(output(), "GPU capture failed"), 0u) << output();
  EXPECT_EQ(count_of(output(), "[error]"), 0u) << output();
}

// Hand tracking without a camera: the detector loads its trained networks (no warning about
// them), the camera's failure is logged, and the engine runs on until SIGTERM.
TEST(HandTrackingEngine, WithoutACameraTheDetectorIsReadyAndTheEngineRunsUntilSigterm) {
  constexpr std::string_view kPlaceholderWarning =
      "Passthrough hand tracking: the built-in hand networks are placeholders; no hand will be "
      "found";
  const desktop::testing::PrivateXServer server{"1280x720x24"};
  const platform::testing::TempDir home{"orvale-hand-tracking-window-test"};
  ChildProcess engine{ORVALE_PROGRAM,
                      {"--ar-device-type", "\"Virtual\"", "--hand-tracking"},
                      {{"DISPLAY", server.display()},
                       {"XDG_CONFIG_HOME", home.path().string()},
                       {"SPDLOG_LEVEL", std::nullopt}}};
  ASSERT_TRUE(engine.wait_for_output("Passthrough hand detector ready", 120s))
      << engine.standard_output() << engine.standard_error();
  EXPECT_TRUE(engine.wait_for_output("failed to open camera", 60s)) << engine.standard_output();
  EXPECT_FALSE(engine.wait_for_exit(2s)) << "the engine keeps running";
  ASSERT_TRUE(engine.catches(SIGTERM));
  engine.send_signal(SIGTERM);
  EXPECT_EQ(engine.wait_for_exit(30s), 0) << engine.standard_output() << engine.standard_error();
  const std::string output = engine.standard_output() + engine.standard_error();
  EXPECT_EQ(count_of(output, kPlaceholderWarning), 0u) << output;
}

}  // namespace
}  // namespace orvale::testing
