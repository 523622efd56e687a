#include "desktop/rendering_windows.h"

#include <gtest/gtest.h>

#include "desktop_testing/fake_monitor_source.h"

namespace desktop {
namespace {

MonitorInfo monitor(std::uint32_t id, std::string name, std::int32_t x, std::int32_t y,
                    std::uint32_t width = 1920, std::uint32_t height = 1080) {
  MonitorInfo m;
  m.id = id;
  m.device_name = name;
  m.friendly_name = name + " monitor";
  m.x = x;
  m.y = y;
  m.width = width;
  m.height = height;
  return m;
}

TEST(MonitorToRenderingWindow, CopiesEveryFactAndGivesTheDefaultCaptureSettings) {
  MonitorInfo m = monitor(0x80001234, "HDMI-1", -1920, 120, 2560, 1440);
  m.friendly_name = "DELL U2720Q";
  m.rotation = 90.0f;
  m.scale_factor = 1.25f;
  m.refresh_rate = 144.0f;
  m.is_primary = true;
  auto window = monitor_to_rendering_window(m);
  common_kvo::RenderingWindow expected;
  expected.id = 0x80001234;
  expected.name = "HDMI-1";
  expected.friendly_name = "DELL U2720Q";
  expected.x = -1920;
  expected.y = 120;
  expected.width = 2560;
  expected.height = 1440;
  expected.scale_factor = 1.25;
  expected.window_type = common_kvo::window_type::Display{90.0f, 144.0f, true};
  expected.properties = {true, common_kvo::Resolution::R1080p, common_kvo::Fps::F60};
  EXPECT_EQ(window, expected);
  EXPECT_EQ(window.pipewire_node_id, std::nullopt);
}

TEST(MonitorToRenderingWindow, WidensTheScaleFactor) {
  MonitorInfo m = monitor(1, "DP-1", 0, 0);
  m.scale_factor = 1.1f;
  EXPECT_EQ(monitor_to_rendering_window(m).scale_factor, 1.100000023841858);
}

class MonitorListing : public ::testing::Test {
 protected:
  MonitorListing() {
    fake_.monitors = {monitor(11, "DP-1", 0, 0), monitor(12, "HDMI-1", 1920, 0, 1280, 1024)};
  }
  testing::FakeMonitorSource fake_;
};

TEST_F(MonitorListing, KeepsTheServicesOrder) {
  auto windows = get_rendering_windows(fake_);
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].name, "DP-1");
  EXPECT_EQ(windows[1], monitor_to_rendering_window(fake_.monitors[1]));
}

TEST_F(MonitorListing, IsEmptyWithoutMonitorsOrWhenTheServiceFails) {
  testing::FakeMonitorSource none;
  EXPECT_TRUE(get_rendering_windows(none).empty());
  EXPECT_EQ(monitor_by_index(none, 0), std::nullopt);
  fake_.failure = "no RandR";
  EXPECT_TRUE(get_rendering_windows(fake_).empty());
  EXPECT_EQ(monitor_by_index(fake_, 0), std::nullopt);
}

TEST_F(MonitorListing, FindsAMonitorByItsIndexInTheList) {
  EXPECT_EQ(monitor_by_index(fake_, 0)->name, "DP-1");
  EXPECT_EQ(monitor_by_index(fake_, 1)->name, "HDMI-1");
  EXPECT_EQ(monitor_by_index(fake_, 2), std::nullopt);
  EXPECT_EQ(monitor_by_index(fake_, UINT32_MAX), std::nullopt);
}

TEST_F(MonitorListing, TellsWhetherAPointIsOnTheWindowsMonitor) {
  auto first = monitor_to_rendering_window(fake_.monitors[0]);
  auto second = monitor_to_rendering_window(fake_.monitors[1]);
  struct Case {
    std::int32_t x, y;
    bool on_first, on_second;
  };
  const Case cases[] = {
      {0, 0, true, false},       {1919, 1079, true, false},  {1920, 0, false, true},
      {3199, 1023, false, true}, {3200, 0, false, false},    {1920, 1024, false, false},
      {-1, 500, false, false},   {2500, 1050, false, false},  // below the smaller monitor
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_point_on_monitor(fake_, first, c.x, c.y), c.on_first) << c.x << "," << c.y;
    EXPECT_EQ(is_point_on_monitor(fake_, second, c.x, c.y), c.on_second) << c.x << "," << c.y;
  }
  fake_.failure = "gone";
  EXPECT_FALSE(is_point_on_monitor(fake_, first, 10, 10));
}

}  // namespace
}  // namespace desktop
