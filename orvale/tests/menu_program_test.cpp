// The menu of the real engine under an Xvfb of its own: the gear drawn at its first place, the
// centre window opened by a click on it, "🚪 Exit" ending the engine in order, and the gear
// dragged by XTest to a place it keeps across a restart.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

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
  void move(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
  }
  void button(bool pressed) {
    XTestFakeButtonEvent(display_, 1, pressed ? True : False, CurrentTime);
    XSync(display_, False);
  }
  void click(int x, int y) {
    move(x, y);
    button(true);
    button(false);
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
    start();
  }
  void start() {
    engine.emplace(ORVALE_PROGRAM, std::vector<std::string>{"--ar-device-type", "virtual"},
                   platform::testing::EnvironmentChanges{{"DISPLAY", server.display()},
                                                         {"XDG_CONFIG_HOME", home.path().string()},
                                                         {"SPDLOG_LEVEL", std::nullopt}});
    ASSERT_TRUE(wait_until([&] { return windows.find("TarnXR Orvale").has_value(); })) << output();
  }
  // Ends the engine as Ctrl-C does.
  void stop() {
    engine->send_signal(SIGINT);
    EXPECT_EQ(engine->wait_for_exit(60s), 0) << output();
  }
  std::string output() const { return engine->standard_output() + engine->standard_error(); }
  // Polls the condition on fresh pictures while the engine runs.
  bool wait_until(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (engine->wait_for_exit(50ms)) return false;
      screen.grab();
      if (condition()) return true;
    }
    return false;
  }

  std::filesystem::path settings_file() const {
    return home.path() / "tarn_xr" / "storage" / "app_settings.json";
  }
  std::string settings_text() const {
    std::ifstream in(settings_file());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The launcher's place as the file holds it.
  std::optional<std::pair<double, double>> stored_position() const {
    static const std::regex pattern(
        R"re("menu_position"\s*:\s*\[\s*([-0-9.eE+]+)\s*,\s*([-0-9.eE+]+)\s*\])re");
    const std::string text = settings_text();
    std::smatch match;
    if (!std::regex_search(text, match, pattern)) return std::nullopt;
    return std::pair{std::stod(match[1].str()), std::stod(match[2].str())};
  }
  void store_position(const std::string& x, const std::string& y) {
    static const std::regex pattern(R"re("menu_position"\s*:\s*\[[^\]]*\])re");
    const std::string text =
        std::regex_replace(settings_text(), pattern, "\"menu_position\": [" + x + ", " + y + "]");
    std::ofstream(settings_file()) << text;
  }

  desktop::testing::PrivateXServer server{"1920x1080x24"};
  desktop::testing::TopLevelWindows windows{server.display()};
  Screen screen{server.display()};
  const platform::testing::TempDir home{"orvale-menu-program-test"};
  std::optional<ChildProcess> engine;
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
  EXPECT_EQ(engine->wait_for_exit(60s), 0) << output();
  EXPECT_NE(engine->standard_output().find("Preparing orvale for exit"), std::string::npos)
      << output();
}

// The gear's 40 x 40 points at (x, y) are inked.
bool gear_at(const Screen& screen, int x, int y) {
  return screen.inked(x, y, x + 40, y + 40) > 100;
}

// The summed colour of the gear's 40 x 40 points at (x, y): it changes when the pointer
// hovers over the gear and again when it is pressed.
long gear_look(const Screen& screen, int x, int y) {
  long sum = 0;
  for (int row = y; row < y + 40; ++row) {
    for (int column = x; column < x + 40; ++column) {
      const Rgb pixel = screen.at(column, row);
      sum += pixel.r * 3 + pixel.g * 5 + pixel.b * 7;
    }
  }
  return sum;
}

TEST_F(MenuProgram, TheDraggedGearIsSavedInEveryMovedFrameAndKeptAcrossARestart) {
  ASSERT_TRUE(wait_until([&] { return gear_at(screen, 50, 50); })) << output();
  // Each input is seen by a frame before the next: hovered, then pressed, then moved.
  const long idle = gear_look(screen, 50, 50);
  screen.move(70, 70);
  ASSERT_TRUE(wait_until([&] { return gear_look(screen, 50, 50) != idle; })) << "hovered";
  const long hovered = gear_look(screen, 50, 50);
  screen.button(true);
  ASSERT_TRUE(wait_until([&] { return gear_look(screen, 50, 50) != hovered; })) << "pressed";
  for (int step = 1; step <= 10; ++step) {
    screen.move(70 + 12 * step, 70 + 8 * step);
    const std::pair<double, double> expected{50 + 12 * step, 50 + 8 * step};
    ASSERT_TRUE(wait_until([&] { return stored_position() == expected; }))
        << "step " << step << "\n"
        << settings_text() << output();
  }
  screen.button(false);
  ASSERT_TRUE(wait_until([&] { return gear_at(screen, 170, 130) && !gear_at(screen, 50, 50); }))
      << output();
  EXPECT_FALSE(title_bar_lit(screen)) << "a drag is no click: the menu stays closed";
  EXPECT_NE(settings_text().find("170.0"), std::string::npos) << settings_text();
  EXPECT_NE(settings_text().find("130.0"), std::string::npos) << settings_text();
  stop();

  start();
  ASSERT_TRUE(wait_until([&] { return gear_at(screen, 170, 130); })) << output();
  EXPECT_FALSE(gear_at(screen, 50, 50));
  stop();
}

// The window starts smaller than the screen it then fills: a place inside the screen is kept, one
// off it is brought inside and written back.
TEST_F(MenuProgram, AStoredPlaceIsKeptOnTheScreenAndBroughtInsideFromOffIt) {
  ASSERT_TRUE(wait_until([&] { return gear_at(screen, 50, 50); })) << output();
  stop();
  store_position("1800.0", "1000.0");
  start();
  ASSERT_TRUE(wait_until([&] { return gear_at(screen, 1800, 1000); })) << output();
  EXPECT_EQ(stored_position(), (std::pair{1800.0, 1000.0})) << settings_text();
  stop();
  EXPECT_EQ(engine->standard_output().find("saved new app_settings"), std::string::npos)
      << "the place is not rewritten";

  store_position("-5000.0", "99999.0");
  start();
  ASSERT_TRUE(wait_until([&] { return gear_at(screen, 0, 1040); })) << settings_text() << output();
  ASSERT_TRUE(wait_until([&] {
    return stored_position() == std::pair{0.0, 1040.0};
  })) << settings_text();
  stop();
}

}  // namespace
}  // namespace orvale::testing
