// Virtual displays as monitors of an Xvfb of each test's own, whose screen starts at 1920x1080
// and may grow to 7680x2160.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "brisel/displays.h"
#include "desktop/rendering_windows.h"
#include "desktop/x11_connection.h"
#include "json/json.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"

namespace brisel {
namespace {

using namespace std::chrono_literals;
namespace native = tarn::native;

// A failed program marks the test as failed but does not stop it: the output so far is still
// returned.
std::string output_of(const std::string& program, const std::vector<std::string>& arguments) {
  platform::testing::ChildProcess child(program, arguments);
  EXPECT_EQ(child.wait_for_exit(30s), 0) << program << ": " << child.standard_error();
  return child.standard_output();
}

std::string listed_monitors() {
  return output_of("xrandr", {"--listmonitors"});
}

// The first line of xrandr holds the minimum, current and maximum size, so comparing it shows
// whether the screen grew or shrank.
std::string screen_line() {
  const std::string all = output_of("xrandr", {});
  return all.substr(0, all.find('\n'));
}

constexpr const char* kStartScreen =
    "Screen 0: minimum 1 x 1, current 1920 x 1080, maximum 7680 x 2160";

// The members initialise in this order: the record lies in the temporary folder and the monitor
// source needs the connection. Each test gets a new folder and thus starts without a record.
struct Desktop : ::testing::Test {
  platform::testing::TempDir folder{"brisel-displays"};
  std::filesystem::path record_file = folder.path() / "virtual_displays.json";
  std::shared_ptr<desktop::X11Connection> connection = desktop::X11Connection::open().value();
  std::unique_ptr<desktop::MonitorSource> source =
      std::move(desktop::make_xrandr_monitor_source(connection).value());

  // Uses the same record file each time, so whatever was written there before the call is what the
  // displays find. On failure it returns null after marking the test as failed.
  std::unique_ptr<VirtualDisplays> open_displays() {
    auto displays =
        VirtualDisplays::open(record_file, make_randr_monitor_maker(std::getenv("DISPLAY")));
    EXPECT_TRUE(displays) << displays.error();
    return displays ? std::move(*displays) : nullptr;
  }
  // Reads the file anew at each call, so the tests check what was saved and not what is in memory.
  VirtualDisplayRecord record() const {
    std::ifstream file(record_file);
    std::stringstream text;
    text << file.rdbuf();
    return json::from_json<VirtualDisplayRecord>(text.str()).value();
  }
};

// Two displays are added, compared with both the engine's list and xrandr's, and then removed one
// by one and all together.
TEST_F(Desktop, VirtualDisplaysAreMonitorsRightOfTheDesktopUnderTheEnginesIds) {
  const auto engines = desktop::get_rendering_windows(*source);
  ASSERT_EQ(engines.size(), 1u);
  auto displays = open_displays();
  auto first = displays->add(native::build_virtual_display_config(2560, 1440, "Virtual Desktop 1"));
  auto config = native::build_virtual_display_config(1280, 720, "Virtual Desktop 2");
  config.refresh_rate = 144;
  auto second = displays->add(config);
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(displays->ids(), (std::vector{*first, *second}));
  EXPECT_EQ(record().displays.size(), 2u);

  const auto windows = rendering_windows(*source, displays.get()).value();
  ASSERT_EQ(windows.size(), 3u);
  EXPECT_EQ(windows[0].id, engines[0].id);
  EXPECT_EQ(windows[0].name, engines[0].name);
  EXPECT_EQ(windows[1].id, *first);
  // The monitor's name has hyphens for the spaces; the friendly name keeps the text as given.
  EXPECT_EQ(windows[1].name, "Virtual-Desktop-1");
  EXPECT_EQ(windows[1].friendly_name, "Virtual Desktop 1");
  EXPECT_EQ(windows[1].x, 1920);
  EXPECT_EQ(windows[1].width, 2560u);
  // Each display starts where the one before ends: 1920 + 2560 = 4480.
  EXPECT_EQ(windows[2].x, 1920 + 2560);
  EXPECT_EQ(windows[2].window_type,
            native::RenderingWindowType(native::rendering_window_type::Display{0, 144, false}));
  EXPECT_NE(listed_monitors().find("Virtual-Desktop-2 1280/"), std::string::npos);

  ASSERT_TRUE(displays->remove(*first));
  // Looks at the X server itself, since the ids alone would not show a monitor left behind.
  EXPECT_EQ(listed_monitors().find("Virtual-Desktop-1"), std::string::npos) << listed_monitors();
  EXPECT_EQ(displays->ids(), std::vector{*second});
  ASSERT_TRUE(displays->remove(0x1234)) << "an id not made here is left alone";
  ASSERT_TRUE(displays->remove_all());
  // Removing the last display must also shrink the screen to its first size.
  EXPECT_EQ(screen_line(), kStartScreen);
  EXPECT_EQ(rendering_windows(*source, displays.get()).value().size(), 1u);
  EXPECT_TRUE(record().displays.empty());
}

TEST_F(Desktop, AScreenThatCannotGrowLeavesTheDesktopAsItWas) {
  auto displays = open_displays();
  // The desktop's 1920 and these 3840 make 5760 of the 7680 pixels allowed.
  ASSERT_TRUE(displays->add(native::build_virtual_display_config(3840, 2160, "Wide")));
  const std::string before = listed_monitors();
  const std::string screen = screen_line();

  // Another 3840 would need 9600 pixels in width. The state saved above shows that the refusal
  // changed nothing.
  auto refused = displays->add(native::build_virtual_display_config(3840, 1080, "Wider"));
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("largest size is 7680x2160"), std::string::npos)
      << refused.error();
  EXPECT_EQ(listed_monitors(), before);
  EXPECT_EQ(screen_line(), screen);
  EXPECT_EQ(displays->ids().size(), 1u);

  // Starts at 1 because "Wide" counts already. The 15 small ones take 960 pixels and end at 6720,
  // so the next is refused for the number of displays and not for lack of width.
  for (std::size_t i = 1; i < VirtualDisplays::kMostDisplays; ++i) {
    ASSERT_TRUE(displays->add(native::build_virtual_display_config(64, 64, "small")));
  }
  EXPECT_EQ(displays->add(native::build_virtual_display_config(64, 64, "small")).error(),
            "there are 16 virtual displays already");
  ASSERT_TRUE(displays->remove_all());
  EXPECT_EQ(screen_line(), kStartScreen);
}

TEST_F(Desktop, TheLeftoversOfAKilledProcessGoAtTheNextStart) {
  // The child makes three displays and writes them to this test's record file.
  platform::testing::ChildProcess maker(BRISEL_TEST_MAKER, {record_file.string(), "3"});
  ASSERT_TRUE(maker.wait_for_output("made\n", 30s)) << maker.standard_error();
  // SIGKILL cannot be handled, so the child has no chance to clean up. Waiting for its output
  // first makes sure the displays exist.
  maker.send_signal(SIGKILL);
  ASSERT_TRUE(maker.wait_for_exit(30s));
  // The desktop's own monitor and the three left over.
  EXPECT_NE(listed_monitors().find("Monitors: 4"), std::string::npos) << listed_monitors();

  auto displays = open_displays();
  displays->remove_leftovers();
  EXPECT_NE(listed_monitors().find("Monitors: 1"), std::string::npos) << listed_monitors();
  EXPECT_EQ(screen_line(), kStartScreen);
  EXPECT_TRUE(displays->ids().empty());
}

TEST_F(Desktop, ARecordOfAnotherDisplayTouchesNothing) {
  // 1920 + 1280 = 3200, just wide enough for the monitor set next.
  output_of("xrandr", {"--fb", "3200x1080"});
  output_of("xrandr", {"--setmonitor", "Virtual-Desktop-1", "1280/338x720/190+1920+0", "none"});
  // The entry matches the real monitor in id, name and place; only the display name :99 differs.
  // That alone must keep the monitor from being removed.
  VirtualDisplayRecord other{":99", {1920, 1080}, {}};
  other.displays.push_back({desktop::virtual_monitor_id("Virtual-Desktop-1"),
                            "Virtual Desktop 1",
                            60,
                            {"Virtual-Desktop-1", {1920, 0, 1280, 720}}});
  std::ofstream(record_file) << json::to_json(other);

  auto displays = open_displays();
  displays->remove_leftovers();
  EXPECT_NE(listed_monitors().find("Virtual-Desktop-1"), std::string::npos) << listed_monitors();
  EXPECT_TRUE(displays->ids().empty());
  // The foreign entries are gone from the record although their monitor stays.
  EXPECT_TRUE(record().displays.empty());
}

}  // namespace
}  // namespace brisel
