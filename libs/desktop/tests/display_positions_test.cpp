#include "desktop/display_positions.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "desktop_testing/fake_display_settings.h"

namespace desktop {
namespace {

using common_kvo::DisplayFinder;

class DisplayPositioning : public ::testing::Test {
 protected:
  DisplayPositioning() {
    fake_.devices = {
        {{"HDMI-1", "DELL U2720Q", true}, DisplayMode{0, 0, 2560, 1440}},
        {{"VIRTUAL-1", "VIRTUAL-1", false}, std::nullopt},
        {{"DP-2", "LG HDR 4K", true}, DisplayMode{2560, 0, 1920, 1080}},
    };
  }

  bool run(const DisplayPositions& positions) {
    return set_display_positions(fake_, positions, out_);
  }

  static constexpr const char* listing =
      "0: HDMI-1 - DELL U2720Q\n"
      "2: DP-2 - LG HDR 4K\n"
      "Found 2 active display devices\n";

  testing::FakeDisplaySettings fake_;
  std::ostringstream out_;
};

// Each outcome with one requested position (or none), so the report's order is fixed.
TEST_F(DisplayPositioning, ReportsEachOutcomeLineByLine) {
  struct Outcome {
    const char* name;
    std::function<void(testing::FakeDisplaySettings&)> arrange;
    DisplayPositions positions;
    std::string report;  // after the requested positions
    bool result;
    int apply_calls;
  };
  const DisplayPositions move_dp2 = {{DisplayFinder{7, "DP-2"}, {-1920, 0}}};
  const Outcome outcomes[] = {
      {"success", [](auto&) {}, move_dp2,
       "Device Name: 'HDMI-1'\n"
       "Device Name: 'DP-2'\n"
       "Successfully set position for display DP-2 to (-1920, 0)\n"
       "Successfully applied all display position changes\n",
       true, 1},
      {"read failure", [](auto& fake) { fake.devices[2].mode = std::nullopt; }, move_dp2,
       "Device Name: 'HDMI-1'\n"
       "Device Name: 'DP-2'\n"
       "Failed to get current settings for display DP-2\n",
       false, 0},
      {"refused change",
       [](auto& fake) { fake.devices[2].change_result = display_change::bad_mode; }, move_dp2,
       "Device Name: 'HDMI-1'\n"
       "Device Name: 'DP-2'\n"
       "Failed to set position for display DP-2: DISP_CHANGE(-2)\n",
       false, 0},
      {"failed apply", [](auto& fake) { fake.apply_result = display_change::failed; }, move_dp2,
       "Device Name: 'HDMI-1'\n"
       "Device Name: 'DP-2'\n"
       "Successfully set position for display DP-2 to (-1920, 0)\n"
       "Failed to apply display changes: DISP_CHANGE(-1)\n",
       false, 1},
      {"empty map",
       [](auto&) {},
       {},
       "Device Name: 'HDMI-1'\n"
       "Device Name: 'DP-2'\n"
       "Successfully applied all display position changes\n",
       true,
       1},
  };
  for (const auto& outcome : outcomes) {
    testing::FakeDisplaySettings fake = fake_;
    outcome.arrange(fake);
    std::ostringstream out;
    EXPECT_EQ(set_display_positions(fake, outcome.positions, out), outcome.result) << outcome.name;
    EXPECT_EQ(out.str(), std::string(listing) + "Requested display positions: " +
                             json::debug_text(outcome.positions) + "\n" + outcome.report)
        << outcome.name;
    EXPECT_EQ(fake.apply_calls, outcome.apply_calls) << outcome.name;
  }
}

TEST_F(DisplayPositioning, PrintsTheRequestedPositionsInTheirDebugForm) {
  run({{DisplayFinder{7, "DP-2"}, {-1920, 0}}});
  EXPECT_NE(out_.str().find("Requested display positions: {DisplayFinder { id: 7, name: "
                            "\"DP-2\" }: (-1920, 0)}\n"),
            std::string::npos);
  EXPECT_EQ(fake_.changes, (std::vector<testing::FakeDisplaySettings::Change>{
                               {"DP-2", DisplayMode{-1920, 0, 1920, 1080}}}));
}

TEST_F(DisplayPositioning, RefusesToApplyWhenOneChangeIsRefusedThoughOthersWereSet) {
  fake_.devices[0].change_result = display_change::bad_mode;
  EXPECT_FALSE(run({{DisplayFinder{1, "HDMI-1"}, {1920, 0}}, {DisplayFinder{2, "DP-2"}, {0, 0}}}));
  EXPECT_NE(out_.str().find("Successfully set position for display DP-2 to (0, 0)\n"),
            std::string::npos);
  EXPECT_EQ(fake_.changes.size(), 2u);
  EXPECT_EQ(fake_.apply_calls, 0);
}

TEST_F(DisplayPositioning, IgnoresFindersThatNameNoAttachedDisplay) {
  EXPECT_TRUE(run({{DisplayFinder{9, "VIRTUAL-1"}, {0, 0}}, {DisplayFinder{9, "DP-9"}, {0, 0}}}));
  EXPECT_TRUE(fake_.changes.empty());
  EXPECT_EQ(fake_.apply_calls, 1);
}

TEST_F(DisplayPositioning, CountsARestartResultAsSuccess) {
  fake_.devices[2].change_result = display_change::restart;
  EXPECT_TRUE(run({{DisplayFinder{2, "DP-2"}, {0, 1440}}}));
  EXPECT_EQ(fake_.apply_calls, 1);
}

TEST_F(DisplayPositioning, LetsEveryFinderOfADisplayActInTheMapsOrder) {
  DisplayPositions positions = {{DisplayFinder{1, "DP-2"}, {100, 0}},
                                {DisplayFinder{2, "DP-2"}, {200, 0}}};
  EXPECT_TRUE(run(positions));
  std::vector<testing::FakeDisplaySettings::Change> expected;
  for (const auto& [finder, position] : positions) {
    expected.push_back({"DP-2", DisplayMode{position.first, position.second, 1920, 1080}});
  }
  EXPECT_EQ(fake_.changes, expected);
}

TEST_F(DisplayPositioning, SkipsADeviceWithoutAName) {
  fake_.devices = {{{"", "ghost", true}, DisplayMode{}}};
  EXPECT_TRUE(run({{DisplayFinder{0, ""}, {5, 5}}}));
  EXPECT_NE(out_.str().find("Device Name: ''\n"), std::string::npos);
  EXPECT_TRUE(fake_.changes.empty());
}

}  // namespace
}  // namespace desktop
