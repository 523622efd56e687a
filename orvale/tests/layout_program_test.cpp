// The built engine on an Xvfb of three monitors, started as the UI host starts it with a fixed
// grid of one row and three columns: the three panels are laid out in the grid, then the camera
// zooms out over them, or with native head tracking they are fitted to the window; no desktop
// sync (switched off in the stored settings).

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "desktop_testing/private_x_server.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"
#include "settings_files.h"

namespace orvale::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;
using platform::testing::run_to_end;

std::size_t count_of(const std::string& text, std::string_view line) {
  std::size_t count = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
    ++count;
  return count;
}

std::string monitor_record(int id, std::string_view name, int x) {
  return fmt::format(
      R"({{"id":{},"name":"{}","friendly_name":"{}","x":{},"y":0,"width":1920,)"
      R"("height":1080,"scale_factor":1.0,"window_type":{{"Display":{{"rotation":0.0,)"
      R"("refresh_rate":60.0,"is_primary":{}}}}},"properties":{{"enabled":true,)"
      R"("capture_resolution":"R1080p","capture_fps":"F60"}},"pipewire_node_id":null}})",
      id, name, name, x, x == 0);
}

struct GridRun {
  std::string name;
  bool native_3dof;
  std::string_view last_line;  // what the set-up ends with
};

// Runs the engine with the three monitors in a fixed grid of one row; its standard output once
// `run.last_line` was printed and SIGTERM ended it.
std::string run_fixed_grid(const GridRun& run) {
  desktop::testing::PrivateXServer server{"5760x1080x24"};
  const char* names[] = {"LEFT", "MIDDLE", "RIGHT"};
  std::string records;
  for (int i = 0; i < 3; ++i) {
    const auto set = run_to_end(
        "xrandr", {"-display", server.display(), "--setmonitor", names[i],
                   fmt::format("1920/508x1080/286+{}+0", i * 1920), i == 0 ? "screen" : "none"});
    EXPECT_EQ(set.status, 0) << set.standard_error;
    records += (i == 0 ? "" : ",") + monitor_record(i + 1, names[i], i * 1920);
  }
  const platform::testing::TempDir home{"orvale-fixed-grid-test"};
  std::filesystem::create_directories(storage_under(home.path()));
  std::ofstream(storage_under(home.path()) / "app_settings.json")
      << R"({"menu_position": [50.0, 50.0], "camera_fov_angle": 25.0,
             "passthrough_camera_uid": null, "passthrough_camera_id": null,
             "passthrough_fov_angle": 90.0, "passthrough_enabled": true,
             "show_system_info": false, "should_show_recenter_hint": true,
             "auto_sync_monitors": false})";

  ChildProcess engine{
      ORVALE_PROGRAM,
      {"--json", fmt::format(R"({{"initial_rendering_monitors":[{}],"fixed_row_column":[1,3],)"
                             R"("use_native_3dof":{},"immersive_assets":[]}})",
                             records, run.native_3dof)},
      {{"DISPLAY", server.display()},
       {"XDG_CONFIG_HOME", home.path().string()},
       {"SPDLOG_LEVEL", std::nullopt}}};
  const auto output = [&] { return engine.standard_output() + engine.standard_error(); };
  EXPECT_TRUE(engine.wait_for_output(run.last_line, 120s)) << output();
  EXPECT_TRUE(engine.catches(SIGTERM));
  engine.send_signal(SIGTERM);
  EXPECT_EQ(engine.wait_for_exit(30s), 0) << output();
  return engine.standard_output();
}

TEST(FixedGridProgram, ThreeMonitorsInOneRowOfThreeThenTheCameraZoomsOutOrThePanelsFit) {
  const GridRun runs[] = {{"the camera follows the head", false, "Zooming out camera\n"},
                          {"native head tracking", true, "Fixed display viewport fit: window="}};
  for (const GridRun& run : runs) {
    SCOPED_TRACE(run.name);
    const std::string out = run_fixed_grid(run);
    EXPECT_EQ(count_of(out, "Fixed Row Column: (1, 3)\n"), 1u) << out;
    EXPECT_EQ(count_of(out, "Activating Fixed Display Setup: (1, 3)\n"), 1u) << out;
    for (int id = 1; id <= 3; ++id) {
      EXPECT_EQ(count_of(out, fmt::format("Creating new monitor {} at grid position\n", id)), 1u)
          << out;
    }
    EXPECT_EQ(count_of(out, "Grid setup completed with 3 monitors\n"), 1u) << out;
    EXPECT_LT(out.find("Grid setup completed"), out.find(run.last_line)) << out;
    EXPECT_EQ(count_of(out, "Syncing display positions"), 0u) << "the sync is off";
    EXPECT_EQ(count_of(out, "Zooming out camera"), run.native_3dof ? 0u : 1u) << out;
  }
}

}  // namespace
}  // namespace orvale::testing
