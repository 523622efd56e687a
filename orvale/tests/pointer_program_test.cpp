// The built engine showing the private Xvfb's one monitor on a panel: a click of the real X
// pointer on the panel moves that pointer to the spot of the monitor the panel shows there.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "desktop/monitors.h"
#include "desktop_testing/private_x_server.h"
#include "display_records.h"
#include "panel_clicks.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"

namespace orvale::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;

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

// Every button press the server sees from any device, as an XInput2 raw listener on the root.
class RawButtonPresses {
 public:
  explicit RawButtonPresses(const std::string& display)
      : display_(XOpenDisplay(display.c_str()), &XCloseDisplay) {
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 0;
    if (!display_ ||
        !XQueryExtension(display_.get(), "XInputExtension", &opcode_, &event, &error) ||
        XIQueryVersion(display_.get(), &major, &minor) != Success) {
      ADD_FAILURE() << "no XInput2 on " << display;
      display_.reset();
      return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, sizeof(bits), bits};
    XISelectEvents(display_.get(), DefaultRootWindow(display_.get()), &mask, 1);
    XSync(display_.get(), False);
  }
  // The presses so far, counted once the server has sent all it saw.
  int count() {
    if (!display_) return -1;
    XSync(display_.get(), False);
    while (XPending(display_.get()) > 0) {
      XEvent event;
      XNextEvent(display_.get(), &event);
      if (event.xcookie.type == GenericEvent && event.xcookie.extension == opcode_ &&
          event.xcookie.evtype == XI_RawButtonPress) {
        ++presses_;
      }
    }
    return presses_;
  }

 private:
  std::unique_ptr<Display, decltype(&XCloseDisplay)> display_;
  int opcode_ = 0;
  int presses_ = 0;
};

struct Screen {
  int width;
  int height;
  friend void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.width << "x" << screen.height;
  }
};

class PointerProgram : public ::testing::TestWithParam<Screen> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shows_its_panel(engine_, server_.display(), screen_.width, screen_.height));
  }
  void TearDown() override { EXPECT_TRUE(ends_cleanly_on_sigterm(engine_)); }
  std::string output() const { return engine_.standard_output() + engine_.standard_error(); }
  // Waits until the X pointer stands on the pixel that holds the point.
  void expect_pointer_on(glm::dvec2 point) {
    const std::string expected = fmt::format("{} {}", std::floor(point.x), std::floor(point.y));
    std::string location;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while ((location = pointer_location(server_.display())) != expected &&
           std::chrono::steady_clock::now() < deadline) {
      engine_.collect_output(50ms);
    }
    EXPECT_EQ(location, expected) << output();
  }

  const Screen screen_ = GetParam();
  desktop::testing::PrivateXServer server_{fmt::format("{}x{}x24", screen_.width, screen_.height)};
  const platform::testing::TempDir home_{"orvale-pointer-program-test"};
  ChildProcess engine_{
      ORVALE_PROGRAM,
      {"--json", fmt::format(R"({{"initial_rendering_monitors":[{}],"immersive_assets":[]}})",
                             screen_record(static_cast<int>(monitor_id(server_.display())),
                                           screen_.width, screen_.height))},
      {{"DISPLAY", server_.display()},
       {"XDG_CONFIG_HOME", home_.path().string()},
       {"SPDLOG_LEVEL", std::nullopt}}};
  PanelClicks clicks_{engine_, server_.display()};
  RawButtonPresses presses_{server_.display()};
};

// The panel stands in the middle of the view and shows the whole monitor, captured at 1080p: its
// centre is the monitor's centre in the monitor's own pixels, and a click further out lands
// further out on the monitor, as the panel is smaller than the monitor.
TEST_P(PointerProgram, AClickOnThePanelMovesThePointerToThatSpotOfTheMonitor) {
  const glm::dvec2 middle(screen_.width / 2.0, screen_.height / 2.0);
  const auto centre = clicks_.settled_click(screen_.width / 2, screen_.height / 2);
  ASSERT_TRUE(centre.has_value()) << output();
  EXPECT_NEAR(centre->x, middle.x, 2.0);
  EXPECT_NEAR(centre->y, middle.y, 2.0);
  expect_pointer_on(*centre);

  const int x = screen_.width * 3 / 4;
  const int y = screen_.height * 3 / 4;
  const auto out = clicks_.click(x, y);
  ASSERT_TRUE(out.has_value()) << output();
  EXPECT_GT(out->x, x);
  EXPECT_GT(out->y, y);
  EXPECT_LT(out->x, screen_.width);
  EXPECT_LT(out->y, screen_.height);
  expect_pointer_on(*out);
  EXPECT_EQ(presses_.count(), clicks_.clicks()) << "no button but xdotool's";
}

INSTANTIATE_TEST_SUITE_P(Monitors, PointerProgram,
                         ::testing::Values(Screen{1920, 1080}, Screen{2560, 1440}),
                         [](const auto& info) {
                           return fmt::format("{}x{}", info.param.width, info.param.height);
                         });

}  // namespace
}  // namespace orvale::testing
