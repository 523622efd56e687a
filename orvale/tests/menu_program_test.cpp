// The menu of the real engine under an Xvfb of its own: the gear drawn at its first place, the
// centre window opened by a click on it, and "🚪 Exit" ending the engine in order.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "desktop_testing/private_x_server.h"
#include "desktop_testing/top_level_windows.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"

namespace orvale::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;

struct Rgb {
  int r, g, b;
};

// The root window's picture, taken anew by `grab`.
class Screen {
 public:
  explicit Screen(const std::string& name) : display_(XOpenDisplay(name.c_str())) {}
  ~Screen() {
    if (image_ != nullptr) XDestroyImage(image_);
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  bool open() const { return display_ != nullptr; }
  void grab() {
    if (image_ != nullptr) XDestroyImage(image_);
    const Window root = DefaultRootWindow(display_);
    image_ = XGetImage(display_, root, 0, 0, 1920, 1080, AllPlanes, ZPixmap);
  }
  Rgb at(int x, int y) const {
    const unsigned long pixel = XGetPixel(image_, x, y);
    return {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
            static_cast<int>(pixel & 0xff)};
  }
  // How many pixels of the rectangle are not black.
  int inked(int left, int top, int right, int bottom) const {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        const Rgb pixel = at(x, y);
        if (pixel.r + pixel.g + pixel.b > 30) ++count;
      }
    }
    return count;
  }
  void click(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
  }

 private:
  Display* display_;
  XImage* image_ = nullptr;
};

class MenuProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(windows) << "the private Xvfb is up";
    ASSERT_TRUE(screen.open());
    ASSERT_TRUE(wait_until([&] { return windows.find("TarnXR Orvale").has_value(); })) << output();
  }
  std::string output() const { return engine.standard_output() + engine.standard_error(); }
  // Polls the condition on fresh pictures while the engine runs.
  bool wait_until(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (engine.wait_for_exit(50ms)) return false;
      screen.grab();
      if (condition()) return true;
    }
    return false;
  }

  desktop::testing::PrivateXServer server{"1920x1080x24"};
  desktop::testing::TopLevelWindows windows{server.display()};
  Screen screen{server.display()};
  const platform::testing::TempDir home{"orvale-menu-program-test"};
  ChildProcess engine{ORVALE_PROGRAM,
                      {"--ar-device-type", "virtual"},
                      {{"DISPLAY", server.display()},
                       {"XDG_CONFIG_HOME", home.path().string()},
                       {"SPDLOG_LEVEL", std::nullopt}}};
};

// The menu window's title bar, 940 wide from (490, 200).
bool title_bar_lit(const Screen& screen) {
  return screen.inked(492, 202, 1428, 215) > 900 * 10 && screen.inked(470, 202, 488, 215) == 0;
}

TEST_F(MenuProgram, TheGearOpensTheWindowAndExitEndsTheEngine) {
  ASSERT_TRUE(wait_until([&] { return screen.inked(50, 50, 90, 90) > 100; }))
      << "the gear at (50, 50)\n"
      << output();
  EXPECT_EQ(screen.inked(0, 0, 48, 48), 0) << "nothing above and left of it";
  EXPECT_FALSE(title_bar_lit(screen)) << "no window at start";

  screen.click(70, 70);
  ASSERT_TRUE(wait_until([&] { return title_bar_lit(screen); })) << output();

  // "🚪 Exit": the red button at the bottom of the section column.
  long sum_x = 0, sum_y = 0, count = 0;
  for (int y = 200; y < 880; ++y) {
    for (int x = 490; x < 660; ++x) {
      const Rgb pixel = screen.at(x, y);
      if (pixel.r > 180 && pixel.g < 70 && pixel.b < 70) {
        sum_x += x;
        sum_y += y;
        ++count;
      }
    }
  }
  ASSERT_GT(count, 100) << "a red button in the section column";
  screen.click(static_cast<int>(sum_x / count), static_cast<int>(sum_y / count));
  EXPECT_EQ(engine.wait_for_exit(60s), 0) << output();
  EXPECT_NE(engine.standard_output().find("Preparing orvale for exit"), std::string::npos)
      << output();
}

}  // namespace
}  // namespace orvale::testing
