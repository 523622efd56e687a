// Whether a rendering window holds a desktop point: a picked window by its rectangle, a display
// by the monitor under the point's whole pixel (two 1920 x 1080 monitors side by side).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "desktop_testing/fake_monitor_source.h"
#include "plugins/hand_gesture/hand_gesture_plugin.h"

namespace orvale::plugins::hand_gesture {
namespace {

TEST(RenderingWindowContainsPoint, PickedWindowsByTheirRectangleDisplaysByTheMonitorUnderIt) {
  desktop::testing::FakeMonitorSource monitors;
  monitors.monitors = {{.id = 1, .width = 1920, .height = 1080},
                       {.id = 2, .x = 1920, .width = 1920, .height = 1080}};
  common_kvo::RenderingWindow picked;
  picked.id = 2;
  picked.x = -100;
  picked.y = 50;
  picked.width = 300;
  picked.height = 200;
  picked.window_type = common_kvo::window_type::PickedTarget{.is_window = true};
  common_kvo::RenderingWindow display_1;
  display_1.id = 1;
  common_kvo::RenderingWindow display_2;
  display_2.id = 2;
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::string name;
    const common_kvo::RenderingWindow* window;
    double x, y;
    bool inside;
  };
  for (const Case& c : {
           Case{"picked, its top-left corner", &picked, -100, 50, true},
           Case{"picked, just inside its far corner", &picked, 199.9, 249.9, true},
           Case{"picked, its right edge", &picked, 200, 100, false},
           Case{"picked, its bottom edge", &picked, 0, 250, false},
           Case{"picked, just left of it", &picked, -100.1, 100, false},
           Case{"display 2, its first column", &display_2, 1920.5, 10, true},
           Case{"display 2, 1919.9 is display 1's last", &display_2, 1919.9, 10, false},
           Case{"display 1, 1919.9", &display_1, 1919.9, 10, true},
           Case{"display 1, -0.5 truncates to 0", &display_1, -0.5, 10, true},
           Case{"display 1, -1 is beside every monitor", &display_1, -1, 10, false},
           Case{"display 2, beyond every monitor", &display_2, 5000, 10, false},
           Case{"display 2, far beyond int32", &display_2, 1e12, 10, false},
           Case{"display 1, NaN as 0", &display_1, kNan, kNan, true},
       })
    EXPECT_EQ(rendering_window_contains_point(*c.window, c.x, c.y, monitors), c.inside) << c.name;

  monitors.failure = "no monitors";
  EXPECT_FALSE(rendering_window_contains_point(display_1, 10, 10, monitors));
}

}  // namespace
}  // namespace orvale::plugins::hand_gesture
