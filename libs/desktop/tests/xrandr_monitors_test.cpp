#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "desktop/monitors.h"

namespace desktop {
namespace {

struct ListedMonitor {
  std::string name;
  bool primary = false;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
};

// The active monitors as the xrandr tool lists them: " 0: +*NAME W/mmxH/mm+X+Y  OUTPUT".
std::vector<ListedMonitor> xrandr_active_monitors() {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("xrandr --listactivemonitors", "r"), pclose);
  std::vector<ListedMonitor> monitors;
  if (!pipe) return monitors;
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    int index = 0;
    char name[256] = {};
    ListedMonitor m;
    if (std::sscanf(line, " %d: %255s %u/%*ux%u/%*u%d%d", &index, name, &m.width, &m.height, &m.x,
                    &m.y) != 6) {
      continue;
    }
    std::string flagged = name;
    auto flags = flagged.find_first_not_of("+*");
    m.primary = flagged.substr(0, flags).find('*') != std::string::npos;
    m.name = flagged.substr(flags);
    monitors.push_back(m);
  }
  return monitors;
}

std::vector<MonitorInfo> list_on_new_connection() {
  auto connection = X11Connection::open();
  EXPECT_TRUE(connection) << connection.error();
  if (!connection) return {};
  auto source = make_xrandr_monitor_source(*connection);
  EXPECT_TRUE(source) << source.error();
  if (!source) return {};
  auto monitors = (*source)->list_monitors();
  EXPECT_TRUE(monitors) << monitors.error();
  return monitors.value_or(std::vector<MonitorInfo>{});
}

TEST(XrandrMonitors, MatchTheXrandrListing) {
  auto monitors = list_on_new_connection();
  auto listed = xrandr_active_monitors();
  ASSERT_FALSE(listed.empty());
  ASSERT_EQ(monitors.size(), listed.size());
  bool any_flagged = false;
  for (const auto& l : listed)
    any_flagged |= l.primary;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const auto& m = monitors[i];
    EXPECT_EQ(m.device_name, listed[i].name);
    EXPECT_EQ(m.x, listed[i].x);
    EXPECT_EQ(m.y, listed[i].y);
    EXPECT_EQ(m.width, listed[i].width);
    EXPECT_EQ(m.height, listed[i].height);
    // Without a primary output the monitor at the origin is the primary one.
    EXPECT_EQ(m.is_primary, any_flagged ? listed[i].primary : contains_point(m, 0, 0));
    EXPECT_FALSE(m.friendly_name.empty());
    EXPECT_EQ(m.rotation, 0.0f);
    EXPECT_GT(m.scale_factor, 0.0f);
  }
}

TEST(XrandrMonitors, GiveEveryConnectionTheSameIds) {
  auto first = list_on_new_connection();
  auto again = list_on_new_connection();
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(first, again);
  for (const auto& m : first)
    EXPECT_GE(m.id, 0x80000000u) << m.device_name;
}

TEST(X11Connection, NamesTheDisplayItCannotOpen) {
  auto connection = X11Connection::open(":4711");
  ASSERT_FALSE(connection);
  EXPECT_EQ(connection.error(), "cannot open X display \":4711\"");
}

}  // namespace
}  // namespace desktop
