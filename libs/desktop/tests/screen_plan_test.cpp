#include "monitors/screen_plan.h"

#include <gtest/gtest.h>

#include "desktop/virtual_monitors.h"

namespace desktop {
namespace {

using screen_plan::Limits;
using screen_plan::Placement;

constexpr Limits kLimits{{1920, 1080}, {8, 8}, {7680, 2160}};

TEST(PlaceRightOf, PutsTheMonitorRightOfEveryAreaAndGrowsTheScreen) {
  struct Case {
    const char* what;
    std::vector<Area> taken;
    std::uint32_t width, height;
    Placement expected;
  };
  const Case cases[] = {
      {"beside one monitor",
       {{0, 0, 1920, 1080}},
       2560,
       1440,
       {{1920, 0, 2560, 1440}, {4480, 1440}}},
      {"right of the rightmost, not the last listed",
       {{1920, 0, 1920, 1080}, {0, 0, 1920, 1080}},
       1280,
       720,
       {{3840, 0, 1280, 720}, {5120, 1080}}},
      {"on an empty screen", {}, 800, 600, {{0, 0, 800, 600}, {1920, 1080}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto placed = screen_plan::place_right_of(c.taken, kLimits, c.width, c.height);
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_EQ(*placed, c.expected);
  }
}

TEST(PlaceRightOf, RefusesBeyondTheLargestScreen) {
  const Area taken[] = {{0, 0, 1920, 1080}};
  EXPECT_TRUE(screen_plan::place_right_of(taken, kLimits, 5760, 2160));
  auto wider = screen_plan::place_right_of(taken, kLimits, 5761, 1080);
  ASSERT_FALSE(wider);
  EXPECT_EQ(wider.error(),
            "the X screen cannot grow to 7681x1080 for a 5761x1080 monitor: its largest size is "
            "7680x2160");
  EXPECT_FALSE(screen_plan::place_right_of(taken, kLimits, 1920, 2161));
}

TEST(SizeFor, HoldsWhatIsKeptWithinTheFloorAndTheScreenNow) {
  struct Case {
    const char* what;
    std::vector<Area> kept;
    Dimensions floor;
    Dimensions now;
    Dimensions expected;
  };
  const Case cases[] = {
      {"back to the floor", {{0, 0, 1920, 1080}}, {1920, 1080}, {4480, 1440}, {1920, 1080}},
      {"a monitor further right stays",
       {{0, 0, 1920, 1080}, {4480, 0, 1280, 720}},
       {1920, 1080},
       {5760, 1440},
       {5760, 1080}},
      {"never grows", {{0, 0, 1920, 1080}}, {2560, 1440}, {1920, 1080}, {1920, 1080}},
      {"never below the smallest", {}, {0, 0}, {1920, 1080}, {8, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(screen_plan::size_for(c.kept, c.floor, {c.now, {8, 8}, {7680, 2160}}), c.expected);
  }
}

TEST(VirtualMonitorName, KeepsWhatAnOutputNameHolds) {
  const std::pair<std::string, std::string> cases[] = {
      {"Virtual Desktop 1", "Virtual-Desktop-1"},
      {"  Büro / links  ", "B-ro-links"},
      {"a.b_c-d", "a.b_c-d"},
      {"", "Virtual"},
      {"!!!", "Virtual"},
      {std::string(60, 'x'), std::string(48, 'x')},
  };
  for (const auto& [friendly, name] : cases)
    EXPECT_EQ(virtual_monitor_name(friendly), name) << friendly;
  EXPECT_EQ(virtual_monitor_id("Virtual-1"), virtual_monitor_id("Virtual-1"));
  EXPECT_NE(virtual_monitor_id("Virtual-1"), virtual_monitor_id("Virtual-2"));
  EXPECT_NE(virtual_monitor_id("Virtual-1") & 0x80000000u, 0u);
}

}  // namespace
}  // namespace desktop
