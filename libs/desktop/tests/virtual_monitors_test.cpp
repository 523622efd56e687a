// Virtual monitors on an Xvfb of the test's own whose screen may grow to 7680x2160 and starts
// at 1920x1080 (XVFB_SCREEN and XVFB_FB of scripts/lib/xvfb).

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "desktop/monitors.h"
#include "desktop/virtual_monitors.h"
#include "desktop_testing/private_x_server.h"
#include "platform_testing/child_process.h"

namespace desktop {
namespace {

using namespace std::chrono_literals;

// What a program prints, run to its end against `display` (DISPLAY's when empty).
std::string output_of(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& display = {}) {
  platform::testing::EnvironmentChanges environment;
  if (!display.empty()) environment["DISPLAY"] = display;
  platform::testing::ChildProcess child(program, arguments, environment);
  EXPECT_EQ(child.wait_for_exit(30s), 0) << program << ": " << child.standard_error();
  return child.standard_output();
}

std::string listed_monitors(const std::string& display = {}) {
  return output_of("xrandr", {"--listmonitors"}, display);
}

struct Server {
  explicit Server(const std::string& display = {}) {
    auto opened = X11Connection::open(display);
    if (!opened) throw std::runtime_error(opened.error());
    connection = *opened;
    auto made = VirtualMonitors::open(connection);
    if (!made) throw std::runtime_error(made.error());
    monitors.emplace(std::move(*made));
  }
  std::vector<MonitorInfo> listing() {
    auto source = make_xrandr_monitor_source(connection);
    EXPECT_TRUE(source) << source.error();
    auto listed = (*source)->list_monitors();
    EXPECT_TRUE(listed) << listed.error();
    return listed.value_or(std::vector<MonitorInfo>{});
  }

  std::shared_ptr<X11Connection> connection;
  std::optional<VirtualMonitors> monitors;
};

constexpr Dimensions kStart{1920, 1080};

TEST(VirtualMonitors, GrowTheScreenRightOfEveryMonitorAndShrinkItBack) {
  Server server;
  ASSERT_EQ(server.monitors->screen_size(), kStart);

  auto first = server.monitors->add("Virtual-Desktop-1", 2560, 1440);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(*first, (VirtualMonitor{"Virtual-Desktop-1", {1920, 0, 2560, 1440}}));
  auto second = server.monitors->add("Virtual-Desktop-2", 1280, 720);
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(*second, (VirtualMonitor{"Virtual-Desktop-2", {4480, 0, 1280, 720}}));
  EXPECT_EQ(server.monitors->screen_size(), (Dimensions{5760, 1440}));
  EXPECT_NE(listed_monitors().find("Virtual-Desktop-1 2560/"), std::string::npos)
      << listed_monitors();

  const auto listing = server.listing();
  ASSERT_EQ(listing.size(), 3u);
  EXPECT_EQ(listing[0].device_name, "screen") << "monitors with an output come first";
  EXPECT_EQ(listing[1].device_name, "Virtual-Desktop-1");
  EXPECT_EQ(listing[1].friendly_name, "Virtual-Desktop-1");
  EXPECT_EQ(listing[1].id, virtual_monitor_id("Virtual-Desktop-1"));
  EXPECT_EQ(listing[1].x, 1920);
  EXPECT_EQ(listing[1].width, 2560u);
  EXPECT_FALSE(listing[1].is_primary);

  const VirtualMonitor made[] = {*first};
  ASSERT_TRUE(server.monitors->remove(made, kStart));
  EXPECT_EQ(server.monitors->screen_size(), (Dimensions{5760, 1080}))
      << "the screen still holds the second monitor";
  const VirtualMonitor rest[] = {*second};
  ASSERT_TRUE(server.monitors->remove(rest, kStart));
  EXPECT_EQ(server.monitors->screen_size(), kStart);
  EXPECT_EQ(server.listing().size(), 1u);
}

TEST(VirtualMonitors, LeaveMonitorsTheyDidNotMakeAlone) {
  Server server;
  output_of("xrandr", {"--fb", "3840x1080"});
  output_of("xrandr", {"--setmonitor", "Virtual-1", "1920/508x1080/286+1920+0", "none"});

  auto made = server.monitors->add("Virtual-1", 1920, 1080);
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(*made, (VirtualMonitor{"Virtual-1-2", {3840, 0, 1920, 1080}}));

  // A record naming the other monitor (another area) and ours: only ours goes.
  const VirtualMonitor recorded[] = {{"Virtual-1", {1920, 0, 1280, 720}}, *made};
  ASSERT_TRUE(server.monitors->remove(recorded, kStart));
  const std::string listed = listed_monitors();
  EXPECT_NE(listed.find("Virtual-1 1920/"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("Virtual-1-2"), std::string::npos) << listed;
  EXPECT_EQ(server.monitors->screen_size(), (Dimensions{3840, 1080}))
      << "the screen keeps what the other monitor needs";
}

TEST(VirtualMonitors, FailWithTheDesktopUnchangedWhenTheScreenCannotGrow) {
  Server server;
  auto wide = server.monitors->add("Wide", 3840, 2160);
  ASSERT_TRUE(wide) << wide.error();
  const std::string before = listed_monitors();

  auto refused = server.monitors->add("Too-Wide", 3840, 1080);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("largest size is 7680x2160"), std::string::npos)
      << refused.error();
  EXPECT_EQ(listed_monitors(), before);
  EXPECT_EQ(server.monitors->screen_size(), (Dimensions{5760, 2160}));
}

TEST(VirtualMonitors, FailOnAServerWhoseScreenIsAtItsLargest) {
  testing::PrivateXServer full("1920x1080x24");
  Server server(full.display());
  const std::string before = listed_monitors(full.display());

  auto refused = server.monitors->add("Virtual-1", 1280, 720);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("largest size is 1920x1080"), std::string::npos)
      << refused.error();
  EXPECT_EQ(listed_monitors(full.display()), before);
  EXPECT_EQ(server.monitors->screen_size(), kStart);
}

}  // namespace
}  // namespace desktop
