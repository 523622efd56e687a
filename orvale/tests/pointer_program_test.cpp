// The built engine showing the private Xvfb's one monitor on a panel: a click of the real X
// pointer on the panel moves that pointer to the spot of the monitor the panel shows there.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <regex>
#include <string>

#include <fmt/format.h>

#include "desktop/monitors.h"
#include "desktop_testing/private_x_server.h"
#include "display_records.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"

namespace orvale::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;

// xdotool run against the server; its standard output.
std::string xdotool(const std::string& display, const std::vector<std::string>& arguments) {
  ChildProcess tool{"xdotool", arguments, {{"DISPLAY", display}}};
  EXPECT_EQ(tool.wait_for_exit(30s), 0) << tool.standard_error();
  return tool.standard_output();
}

std::string pointer_location(const std::string& display) {
  std::smatch match;
  const std::string out = xdotool(display, {"getmouselocation"});
  return std::regex_search(out, match, std::regex("x:(-?\\d+) y:(-?\\d+)"))
             ? fmt::format("{} {}", match[1].str(), match[2].str())
             : out;
}

// The monitor's id as the engine's monitor listing gives it.
std::uint32_t monitor_id(const std::string& display) {
  auto connection = desktop::X11Connection::open(display);
  EXPECT_TRUE(connection.has_value());
  if (!connection) return 0;
  auto source = desktop::make_xrandr_monitor_source(*connection);
  EXPECT_TRUE(source.has_value());
  if (!source) return 0;
  auto monitors = (*source)->list_monitors();
  EXPECT_TRUE(monitors && monitors->size() == 1u);
  return monitors && !monitors->empty() ? monitors->front().id : 0;
}

TEST(PointerProgram, AClickOnThePanelMovesThePointerToThatSpotOfTheMonitor) {
  desktop::testing::PrivateXServer server;
  const platform::testing::TempDir home{"orvale-pointer-program-test"};
  const std::string record = screen_record(static_cast<int>(monitor_id(server.display())));
  ChildProcess engine{
      ORVALE_PROGRAM,
      {"--json",
       fmt::format(R"({{"initial_rendering_monitors":[{}],"immersive_assets":[]}})", record)},
      {{"DISPLAY", server.display()},
       {"XDG_CONFIG_HOME", home.path().string()},
       {"SPDLOG_LEVEL", std::nullopt}}};
  const auto output = [&] { return engine.standard_output() + engine.standard_error(); };
  const auto ready = [&] {
    return output().find("GPU capture stream active") != std::string::npos &&
           output().find("Setting borderless") != std::string::npos;
  };
  auto deadline = std::chrono::steady_clock::now() + 180s;
  while (!ready() && std::chrono::steady_clock::now() < deadline) {
    ASSERT_FALSE(engine.wait_for_exit(50ms)) << output();
  }
  ASSERT_TRUE(ready()) << output();

  // Right of and below the panel's centre, which shows the monitor's centre: the monitor's spot
  // there lies further out, as the panel is smaller than the monitor.
  const std::regex hit_line("Screen Hit: x: ([0-9.]+), y: ([0-9.]+)");
  std::smatch hit;
  deadline = std::chrono::steady_clock::now() + 120s;
  std::string seen;
  while (std::chrono::steady_clock::now() < deadline) {
    xdotool(server.display(), {"mousemove", "1400", "800", "click", "1"});
    engine.collect_output(500ms);
    seen = output();
    if (std::regex_search(seen, hit, hit_line)) break;
  }
  ASSERT_FALSE(hit.empty()) << seen;
  const double x = std::stod(hit[1].str());
  const double y = std::stod(hit[2].str());
  EXPECT_GT(x, 1400.0) << seen;
  EXPECT_GT(y, 800.0) << seen;
  const std::string expected = fmt::format("{} {}", std::floor(x), std::floor(y));
  std::string location;
  deadline = std::chrono::steady_clock::now() + 30s;
  while ((location = pointer_location(server.display())) != expected &&
         std::chrono::steady_clock::now() < deadline) {
    engine.collect_output(50ms);
  }
  EXPECT_EQ(location, expected) << seen;

  ASSERT_TRUE(engine.catches(SIGTERM));
  engine.send_signal(SIGTERM);
  EXPECT_EQ(engine.wait_for_exit(30s), 0) << output();
  EXPECT_EQ(output().find("[error]"), std::string::npos) << output();
}

}  // namespace
}  // namespace orvale::testing
