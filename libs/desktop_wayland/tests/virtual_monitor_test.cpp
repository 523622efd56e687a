#include "desktop_wayland/virtual_monitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "desktop_wayland/mutter_monitors.h"

namespace desktop_wayland {
namespace {

std::vector<desktop::MonitorInfo> listed() {
  auto monitors = make_mutter_monitor_source()->list_monitors();
  if (!monitors) throw std::runtime_error(monitors.error());
  return *monitors;
}

const desktop::MonitorInfo* find(const std::vector<desktop::MonitorInfo>& monitors,
                                 const std::string& connector) {
  auto found = std::ranges::find(monitors, connector, &desktop::MonitorInfo::device_name);
  return found == monitors.end() ? nullptr : &*found;
}

TEST(MutterVirtualMonitor, IsListedWhileItLivesAndGoesWithIt) {
  std::string connector;
  {
    auto made = MutterVirtualMonitor::make(1280, 720);
    ASSERT_TRUE(made.has_value()) << made.error();
    connector = (*made)->connector();
    EXPECT_NE(connector, "Meta-0");
    EXPECT_GT((*made)->pipewire_node_id(), 0u);
    const auto monitors = listed();
    EXPECT_EQ(monitors.size(), 2u);
    const desktop::MonitorInfo* monitor = find(monitors, connector);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->width, 1280u);
    EXPECT_EQ(monitor->height, 720u);
    ASSERT_NE(find(monitors, "Meta-0"), nullptr);
  }
  // Mutter removes the monitor once it has seen the stream end.
  while (find(listed(), connector) != nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(find(listed(), "Meta-0"), nullptr);
}

TEST(MutterVirtualMonitor, RefusesAnEmptySize) {
  EXPECT_FALSE(MutterVirtualMonitor::make(0, 720).has_value());
  EXPECT_FALSE(MutterVirtualMonitor::make(1280, 720, 0).has_value());
}

}  // namespace
}  // namespace desktop_wayland
