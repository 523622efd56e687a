// The built engine in a headless GNOME session, its panel showing the session's monitor through
// Mutter's screen cast while its own window is on an X server beside the compositor (as on
// XWayland): the panel carries a Wayland window's colour, and a click on the panel moves the
// session's pointer to that spot of the monitor.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "desktop_testing/private_x_server.h"
#include "desktop_wayland/mutter_monitors.h"
#include "desktop_wayland_testing/wayland_window.h"
#include "display_records.h"
#include "panel_clicks.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"
#include "renderer/image.h"

namespace orvale::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The X server's root window as RGBA, rows from the top; empty when it cannot be read.
renderer::Image root_picture(const std::string& display) {
  std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(display.c_str()),
                                                         XCloseDisplay);
  if (!connection) return {};
  const auto destroy = [](XImage* image) { XDestroyImage(image); };
  std::unique_ptr<XImage, decltype(destroy)> image(
      XGetImage(connection.get(), DefaultRootWindow(connection.get()), 0, 0, kWidth, kHeight,
                AllPlanes, ZPixmap),
      destroy);
  if (!image) return {};
  renderer::Image picture{kWidth, kHeight, {}};
  picture.rgba.reserve(std::size_t{kWidth} * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const unsigned long pixel = XGetPixel(image.get(), x, y);
      for (int shift : {16, 8, 0})
        picture.rgba.push_back((pixel >> shift) & 0xff);
      picture.rgba.push_back(0xff);
    }
  }
  return picture;
}

// Strongly red: what a red window looks like on a lit panel.
bool reddish(std::array<std::uint8_t, 4> pixel) {
  return pixel[0] > 150 && pixel[1] < 60 && pixel[2] < 60;
}

// The session's one monitor as the engine's listing gives it.
std::uint32_t session_monitor_id() {
  auto monitors = desktop_wayland::make_mutter_monitor_source()->list_monitors();
  EXPECT_TRUE(monitors && monitors->size() == 1u);
  return monitors && !monitors->empty() ? monitors->front().id : 0;
}

class WaylandProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(full_screen_);
    ASSERT_TRUE(shows_its_panel(engine_, server_.display(), kWidth, kHeight));
  }
  void TearDown() override { EXPECT_TRUE(ends_cleanly_on_sigterm(engine_)); }
  std::string output() const { return engine_.standard_output() + engine_.standard_error(); }
  // Waits until the Wayland window reports the session's pointer on the point; a press there
  // fails the test, as the engine only moves the pointer.
  void expect_session_pointer_on(glm::dvec2 point) {
    static const std::regex place("(entered|moved) (-?[0-9]+) (-?[0-9]+)");
    std::optional<glm::dvec2> last;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!(last && glm::distance(*last, point) <= 1.0) &&
           std::chrono::steady_clock::now() < deadline) {
      const std::string line = window_.process().read_line(1s);
      EXPECT_EQ(line.find("pressed"), std::string::npos) << line;
      std::smatch at;
      if (std::regex_match(line, at, place)) {
        last = glm::dvec2(std::stod(at[2].str()), std::stod(at[3].str()));
      }
    }
    ASSERT_TRUE(last.has_value()) << "the session's pointer never came onto the window\n"
                                  << output();
    EXPECT_LE(glm::distance(*last, point), 1.0) << "the pointer at " << last->x << ", " << last->y
                                                << " for " << point.x << ", " << point.y << "\n"
                                                << output();
  }

  desktop_wayland::testing::WaylandWindow window_{
      "#ff0000", desktop_wayland::testing::PointerReports::entry_and_moves};
  // Before the engine starts: its hits are the monitor's pixels, which are the window's then.
  const bool full_screen_ = desktop_wayland::testing::wait_until_full_screen({0, 0, 255});
  desktop::testing::PrivateXServer server_{fmt::format("{}x{}x24", kWidth, kHeight)};
  const platform::testing::TempDir home_{"orvale-wayland-program-test"};
  ChildProcess engine_{
      ORVALE_PROGRAM,
      {"--json",
       fmt::format(R"({{"initial_rendering_monitors":[{}],"immersive_assets":[]}})",
                   display_record(session_monitor_id(), "Meta-0", 0, true, kWidth, kHeight))},
      {{"DISPLAY", server_.display()},
       {"XDG_CONFIG_HOME", home_.path().string()},
       {"SPDLOG_LEVEL", std::nullopt}}};
  PanelClicks clicks_{engine_, server_.display()};
};

// The panel stands in the middle of the engine's view: its middle shows the red window.
TEST_F(WaylandProgram, ThePanelShowsTheWaylandWindowsColour) {
  renderer::Image picture;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  do {
    engine_.collect_output(100ms);
    picture = root_picture(server_.display());
    ASSERT_FALSE(picture.rgba.empty());
  } while (!reddish(picture.pixel(kWidth / 2, kHeight / 2)) &&
           std::chrono::steady_clock::now() < deadline);
  ASSERT_TRUE(renderer::write_png(picture, PANEL_PNG).has_value());
  const auto middle = picture.pixel(kWidth / 2, kHeight / 2);
  EXPECT_TRUE(reddish(middle)) << "the panel's middle is " << int{middle[0]} << ","
                               << int{middle[1]} << "," << int{middle[2]} << "; see " << PANEL_PNG;
  const auto corner = picture.pixel(4, 4);
  EXPECT_FALSE(reddish(corner)) << "the scene around the panel is not the window";
  const std::string missing = "global hotkeys and input hooks are not available";
  const std::string out = output();
  EXPECT_NE(out.find(missing), std::string::npos) << out;
  EXPECT_EQ(out.find(missing), out.rfind(missing)) << "said once";
}

// A click on the panel moves Mutter's pointer to the spot of the monitor the panel shows there:
// its middle to the monitor's middle, a click further out further out on the monitor.
TEST_F(WaylandProgram, AClickOnThePanelMovesTheSessionsPointerToThatSpot) {
  ASSERT_EQ(window_.process().read_line(), "shown");
  const auto centre = clicks_.settled_click(kWidth / 2, kHeight / 2);
  ASSERT_TRUE(centre.has_value()) << output();
  EXPECT_NEAR(centre->x, kWidth / 2.0, 2.0);
  EXPECT_NEAR(centre->y, kHeight / 2.0, 2.0);
  expect_session_pointer_on(*centre);

  const int x = kWidth * 3 / 4;
  const int y = kHeight * 3 / 4;
  auto out = clicks_.click(x, y);
  // The hits of the clicks at the middle may still be coming in.
  while (out && glm::distance(*out, *centre) < 1.0)
    out = clicks_.click(x, y);
  ASSERT_TRUE(out.has_value()) << output();
  EXPECT_GT(out->x, x);
  EXPECT_GT(out->y, y);
  EXPECT_LT(out->x, kWidth);
  EXPECT_LT(out->y, kHeight);
  expect_session_pointer_on(*out);
}

}  // namespace
}  // namespace orvale::testing
