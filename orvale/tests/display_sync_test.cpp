// The desktop following the panels, on fake monitors and display settings: the rows and columns
// the panels form, the places the monitors are given, and what is printed.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "panel_scene.h"
#include "plugins/rendering_window_manager/display_sync.h"

namespace orvale::plugins::rendering_window_manager {
namespace {

using testing::monitor;
using testing::PanelScene;
using Places = std::map<std::string, std::pair<std::int32_t, std::int32_t>>;

// Fires the sync trigger over fake monitors and compares the places it stages with a table. A case
// lists its monitors and stands panels at chosen heights and sides; panels of nearly equal height
// form a row, and the rows are laid out as rows of monitors. The fake display settings record the
// staged changes and count the apply calls, so no real desktop is touched. The same changes are
// then held against the printed request and checked pair by pair for overlap. A last test makes
// the apply fail.
struct PanelAt {
  std::uint32_t id;
  float x;
  float y;
};

// When something is staged, places has to name every monitor, also one without a panel: the checks
// look each one up with at(), which throws on a missing name.
struct Case {
  std::string name;
  std::vector<desktop::MonitorInfo> monitors;
  std::vector<PanelAt> panels;
  Places places;  // every monitor's staged place; empty: nothing is staged
  // Each must appear somewhere in the output; order and further lines are not checked.
  std::vector<std::string> lines;
};

// Ids start at 1 and set the place, so id 3 stands at x = 3840.
std::vector<desktop::MonitorInfo> row_of(std::uint32_t count) {
  std::vector<desktop::MonitorInfo> monitors;
  for (std::uint32_t id = 1; id <= count; ++id)
    monitors.push_back(monitor(id, static_cast<std::int32_t>(id - 1) * 1920, 0));
  return monitors;
}

// Judges the places passed in, not those stored in the monitors. Touching edges do not overlap:
// with one monitor at 0 and the next at 1920, the test 1920 < 1920 is false.
bool overlap(const desktop::MonitorInfo& a, std::pair<std::int32_t, std::int32_t> at_a,
             const desktop::MonitorInfo& b, std::pair<std::int32_t, std::int32_t> at_b) {
  // Serves for heights too. The cast keeps the sum signed; without it a place such as -1080 would
  // turn into a huge unsigned number.
  const auto right = [](std::int32_t x, std::uint32_t w) {
    return x + static_cast<std::int32_t>(w);
  };
  return at_a.first < right(at_b.first, b.width) && at_b.first < right(at_a.first, a.width) &&
         at_a.second < right(at_b.second, b.height) && at_b.second < right(at_a.second, a.height);
}

// Panel heights grow upwards and desktop rows downwards, so the lowest panels get y = 0 and higher
// rows go negative. Rows align at their lower edge and rise by the tallest monitor below. In the
// mixed case the middle row ends at 0, with tops at -1080 and -1440; the top row then ends at
// -1440, which puts its monitors at -1440 - 1440 = -2880 and -1440 - 1080 = -2520.
TEST(DisplaySync, TheDesktopTakesTheRowsAndColumnsOfThePanels) {
  // Heights must differ by less than 0.1 to share a row, and a NaN height matches nothing and ends
  // up lowest. Within a row, monitors go left to right by panel x, whatever order the panels were
  // made in. Rows start at the right edge of the monitors without a panel, but not left of 0: one
  // at 0 that is 1920 wide gives 1920, while one at -3000 ends at -1080 and gives 0. A single
  // panel stages nothing.
  const std::vector<Case> cases = {
      {.name = "one panel",
       .monitors = row_of(2),
       .panels = {{1, 0, 0}},
       .lines = {"Syncing display positions", "Not enoughOrvale positions to sync"}},
      {.name = "side by side",
       .monitors = row_of(2),
       .panels = {{2, 4, 0}, {1, 0, 0.05f}},
       .places = {{"DP-1", {0, 0}}, {"DP-2", {1920, 0}}},
       .lines = {"Syncing display 1 from Orvale (0, 0.05) to display position (0, 0)",
                 "Syncing display 2 from Orvale (4, 0) to display position (1920, 0)",
                 "Display positions set result: true", "Display position: 1 -> 0, 0"}},
      {.name = "one above the other",
       .monitors = row_of(2),
       .panels = {{1, 0, 1}, {2, 0, 0}},
       .places = {{"DP-1", {0, -1080}}, {"DP-2", {0, 0}}},
       .lines = {"Grouped into 2 rows: [[(1, 0, 1)], [(2, 0, 0)]]"}},
      {.name = "0.1 apart is two rows",
       .monitors = row_of(2),
       .panels = {{1, 0, 0.1f}, {2, 4, 0}},
       .places = {{"DP-1", {0, -1080}}, {"DP-2", {0, 0}}}},
      {.name = "0.099 apart is one row",
       .monitors = row_of(2),
       .panels = {{1, 0, 0.099f}, {2, 4, 0}},
       .places = {{"DP-1", {0, 0}}, {"DP-2", {1920, 0}}}},
      {.name = "a height that is not a number is a row of its own",
       .monitors = row_of(2),
       .panels = {{1, 0, 0}, {2, 4, std::nanf("")}},
       .places = {{"DP-1", {0, -1080}}, {"DP-2", {0, 0}}}},
      {.name = "a monitor without a panel stays and the rows start right of it",
       .monitors = {monitor(1, 1920, 0), monitor(2, 3840, 0), monitor(3, 0, 0)},
       .panels = {{1, 0, 0}, {2, 4, 0}},
       .places = {{"DP-1", {1920, 0}}, {"DP-2", {3840, 0}}, {"DP-3", {0, 0}}}},
      {.name = "a monitor left of 0 does not move the start",
       .monitors = {monitor(1, 0, 0), monitor(2, 1920, 0), monitor(3, -3000, 0)},
       .panels = {{1, 0, 0}, {2, 4, 0}},
       .places = {{"DP-1", {0, 0}}, {"DP-2", {1920, 0}}, {"DP-3", {-3000, 0}}}},
      {.name = "a panel of a window is left out",
       .monitors = row_of(2),
       .panels = {{1, 0, 0}, {99, 8, 0}, {2, 4, 0}},
       .places = {{"DP-1", {0, 0}}, {"DP-2", {1920, 0}}},
       .lines = {"Failed to find display for entity: 99"}},
      {.name = "three under two",
       .monitors = row_of(5),
       .panels = {{1, 0, 2}, {2, 4, 2}, {3, 0, 0}, {4, 4, 0}, {5, 8, 0}},
       .places = {{"DP-1", {0, -1080}},
                  {"DP-2", {1920, -1080}},
                  {"DP-3", {0, 0}},
                  {"DP-4", {1920, 0}},
                  {"DP-5", {3840, 0}}}},
      {.name = "three rows",
       .monitors = row_of(3),
       .panels = {{1, 0, 0}, {2, 0, 2}, {3, 0, 4}},
       .places = {{"DP-1", {0, 0}}, {"DP-2", {0, -1080}}, {"DP-3", {0, -2160}}}},
      {.name = "mixed sizes",
       .monitors = {monitor(1, 0, 0, 2560, 1440), monitor(2, 2560, 0), monitor(3, 0, 1440),
                    monitor(4, 1920, 1440, 2560, 1440), monitor(5, 0, 2880, 1280, 720)},
       .panels = {{1, 0, 4}, {2, 4, 4}, {3, 0, 2}, {4, 4, 2}, {5, 0, 0}},
       .places = {{"DP-1", {0, -2880}},
                  {"DP-2", {2560, -2520}},
                  {"DP-3", {0, -1080}},
                  {"DP-4", {1920, -1440}},
                  {"DP-5", {0, 0}}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    PanelScene scene({.monitor_list = test.monitors});
    for (const PanelAt& panel : test.panels) {
      const auto shown = std::ranges::find(test.monitors, panel.id, &desktop::MonitorInfo::id);
      testing::Standing standing{.id = panel.id,
                                 .transform = engine::Transform::from_xyz(panel.x, panel.y, 0.0f)};
      // Panel 99 has no monitor and keeps the default size of Standing.
      if (shown != test.monitors.end()) {
        standing.width = shown->width;
        standing.height = shown->height;
      }
      scene.stand(standing);
    }
    const std::string out = scene.fire(data::SyncDisplayPositionsTrigger{});
    for (const std::string& line : test.lines)
      EXPECT_NE(out.find(line + "\n"), std::string::npos) << line << "\n" << out;

    Places staged;
    for (const desktop::testing::FakeDisplaySettings::Change& change :
         scene.display_settings->changes) {
      // The insertion fails on a repeated device, so a monitor staged twice is caught here.
      EXPECT_TRUE(staged.emplace(change.device, std::pair{change.mode.x, change.mode.y}).second);
    }
    EXPECT_EQ(staged, test.places) << out;
    // The whole arrangement goes out in one apply, and with nothing staged there must be none.
    EXPECT_EQ(scene.display_settings->apply_calls, test.places.empty() ? 0 : 1);
    if (test.places.empty()) continue;
    EXPECT_NE(out.find("Display positions set result: true\n"), std::string::npos) << out;

    // The printed request is the staged one.
    const std::size_t from = out.find("Setting display positions: ");
    ASSERT_NE(from, std::string::npos) << out;
    // Cut at the end of the line, so that names printed elsewhere do not enter the count.
    const std::string request = out.substr(from, out.find('\n', from) - from);
    std::size_t entries = 0;
    for (std::size_t at = request.find("DisplayFinder"); at != std::string::npos;
         at = request.find("DisplayFinder", at + 1))
      ++entries;
    EXPECT_EQ(entries, staged.size()) << request;
    for (const desktop::MonitorInfo& shown : test.monitors) {
      const auto [x, y] = staged.at(shown.device_name);
      EXPECT_NE(request.find(fmt::format(R"(DisplayFinder {{ id: {}, name: "{}" }}: ({}, {}))",
                                         shown.id, shown.device_name, x, y)),
                std::string::npos)
          << request;
    }

    // The arranged monitors never overlap.
    for (const desktop::MonitorInfo& a : test.monitors) {
      for (const desktop::MonitorInfo& b : test.monitors) {
        // Takes each pair once and skips a monitor against itself, which would always overlap.
        if (a.id >= b.id) continue;
        EXPECT_FALSE(overlap(a, staged.at(a.device_name), b, staged.at(b.device_name)))
            << a.id << " and " << b.id;
      }
    }
  }
}

TEST(DisplaySync, AFailedMoveIsReportedAndNotRetried) {
  PanelScene scene({.monitors = 2});
  // Both panels form an ordinary row, so the changes are staged as usual and only the apply fails.
  // A retry would raise the count to 2.
  scene.display_settings->apply_result = desktop::display_change::failed;
  scene.stand({.id = 1, .transform = engine::Transform::from_xyz(0, 0, 0)});
  scene.stand({.id = 2, .transform = engine::Transform::from_xyz(4, 0, 0)});
  const std::string out = scene.fire(data::SyncDisplayPositionsTrigger{});
  EXPECT_NE(out.find("Display positions set result: false\n"), std::string::npos) << out;
  EXPECT_EQ(scene.display_settings->apply_calls, 1);
}

}  // namespace
}  // namespace orvale::plugins::rendering_window_manager
