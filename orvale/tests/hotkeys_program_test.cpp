// The built program's global hotkeys on a private Xvfb: keys and buttons reach it while xev has
// the focus, Back to Orvale puts the pointer in the middle of its window and focuses it, keys
// without a key code are reported, and its window's own keys start the bound actions.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "desktop_testing/private_x_server.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;

class HotkeysProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine_.wait_for_output("Setting borderless", 180s)) << output();
  }
  void TearDown() override {
    engine_.send_signal(SIGTERM);
    EXPECT_EQ(engine_.wait_for_exit(30s), 0) << output();
  }

  std::string xdotool(const std::vector<std::string>& arguments) {
    ChildProcess tool{"xdotool", arguments, {{"DISPLAY", server_.display()}}};
    EXPECT_EQ(tool.wait_for_exit(30s), 0) << tool.standard_error();
    return tool.standard_output();
  }
  std::string output() const { return engine_.standard_output() + engine_.standard_error(); }
  std::size_t count(const std::string& line) const {
    const std::string& out = engine_.standard_output();
    std::size_t found = 0;
    for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
      ++found;
    return found;
  }
  // Collects the engine's output until the line was printed `times` times in all.
  bool printed(const std::string& line, std::size_t times = 1) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (count(line) < times) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine_.collect_output(100ms);
    }
    return true;
  }
  std::string engine_window() { return xdotool({"search", "--name", "^TarnXR Orvale$"}); }

  desktop::testing::PrivateXServer server_;
  const platform::testing::TempDir home_{"orvale-hotkeys-program-test"};
  ChildProcess engine_{ORVALE_PROGRAM,
                       {"--json", R"({"initial_rendering_monitors":[],"immersive_assets":[]})"},
                       {{"DISPLAY", server_.display()},
                        {"XDG_CONFIG_HOME", home_.path().string()},
                        {"SPDLOG_LEVEL", std::nullopt}}};
};

TEST_F(HotkeysProgram, BackToOrvaleFromAnotherWindowCentresThePointerAndFocusesTheEngine) {
  ChildProcess xev{"xev", {"-geometry", "300x200+40+50"}, {{"DISPLAY", server_.display()}}};
  const std::string tester = xdotool({"search", "--sync", "--name", "^Event Tester$"});
  xdotool({"windowfocus", "--sync", tester.substr(0, tester.find('\n'))});
  xdotool({"key", "super+e"});
  ASSERT_TRUE(printed("Hotkey: Back to Orvale\n")) << output();
  EXPECT_TRUE(printed("Center: [960, 540]\n")) << output();
  std::string location;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while ((location = xdotool({"getmouselocation"})).find("x:960 y:540") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    engine_.collect_output(100ms);
  EXPECT_NE(location.find("x:960 y:540"), std::string::npos) << location;
  EXPECT_EQ(xdotool({"getwindowfocus"}), engine_window());

  for (int k = 0; k < 3; ++k)
    xdotool({"click", "2"});
  EXPECT_TRUE(printed("Hotkey: Back to Orvale\n", 4)) << output();
}

TEST_F(HotkeysProgram, AKeyWithoutKeyCodeIsReportedAtPressAndReleaseAndFiresNothing) {
  xdotool({"key", "XF86AudioPlay"});
  EXPECT_TRUE(printed("Raw key: LinuxXorgKeycode(172)\n", 2)) << output();
  EXPECT_TRUE(printed("Unknown key: RawKey(LinuxXorgKeycode(172))\n", 2)) << output();
  EXPECT_EQ(count("Hotkey: "), 0u);
}

TEST_F(HotkeysProgram, TheWindowsOwnKeysStartTheBoundActions) {
  const std::string window = engine_window();
  xdotool({"windowfocus", "--sync", window.substr(0, window.find('\n'))});
  // Held until seen: a press and release within one frame leave no key held in that frame.
  xdotool({"keydown", "p"});
  EXPECT_TRUE(printed("Syncing displays positions\n")) << output();
  xdotool({"keyup", "p", "keydown", "space"});
  EXPECT_TRUE(printed("Starting calibration\n")) << output();
  xdotool({"keyup", "space"});
}

}  // namespace
