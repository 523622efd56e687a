#include "monitors/display_state.h"

#include <gtest/gtest.h>

#include "desktop/virtual_monitors.h"

namespace desktop_wayland {
namespace {

PhysicalMonitor mode(std::string connector, std::int32_t width, std::int32_t height,
                     std::string display_name = {}) {
  return {std::move(connector), std::move(display_name), width, height, 59.94};
}

TEST(MonitorsOf, EachConnectorOfALogicalMonitorAtItsPosition) {
  DisplayState state{
      .monitors = {mode("HDMI-1", 2560, 1440, "Dell U2720Q"), mode("DP-2", 1920, 1080)},
      .logical_monitors = {{1920, 0, 1.0, 0, false, {"HDMI-1"}}, {0, 0, 1.0, 0, true, {"DP-2"}}}};
  auto monitors = monitors_of(state);
  ASSERT_EQ(monitors.size(), 2u);
  EXPECT_EQ(monitors[0].device_name, "HDMI-1");
  EXPECT_EQ(monitors[0].friendly_name, "Dell U2720Q");
  EXPECT_EQ(monitors[0].id, desktop::virtual_monitor_id("HDMI-1"));
  EXPECT_EQ(monitors[0].x, 1920);
  EXPECT_EQ(monitors[0].width, 2560u);
  EXPECT_EQ(monitors[0].height, 1440u);
  EXPECT_EQ(monitors[0].refresh_rate, 60.0f);
  EXPECT_FALSE(monitors[0].is_primary);
  EXPECT_EQ(monitors[1].friendly_name, "DP-2");
  EXPECT_TRUE(monitors[1].is_primary);
}

struct SizeCase {
  std::uint32_t transform;
  double scale;
  bool logical_layout;
  std::uint32_t width, height;
  float rotation;
};

class MonitorSize : public testing::TestWithParam<SizeCase> {};

TEST_P(MonitorSize, FollowsTransformAndLayoutMode) {
  const SizeCase& c = GetParam();
  DisplayState state{.monitors = {mode("eDP-1", 2880, 1800)},
                     .logical_monitors = {{0, 0, c.scale, c.transform, true, {"eDP-1"}}},
                     .logical_layout = c.logical_layout};
  auto monitors = monitors_of(state);
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0].width, c.width);
  EXPECT_EQ(monitors[0].height, c.height);
  EXPECT_EQ(monitors[0].rotation, c.rotation);
}

INSTANTIATE_TEST_SUITE_P(Cases, MonitorSize,
                         testing::Values(SizeCase{0, 2.0, false, 2880, 1800, 0.0f},
                                         SizeCase{0, 2.0, true, 1440, 900, 0.0f},
                                         SizeCase{1, 1.0, false, 1800, 2880, 90.0f},
                                         SizeCase{6, 1.0, false, 2880, 1800, 180.0f},
                                         SizeCase{3, 2.0, true, 900, 1440, 270.0f},
                                         SizeCase{0, 0.0, true, 2880, 1800, 0.0f}),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                           const SizeCase& c = info.param;
                           return "transform" + std::to_string(c.transform) +
                                  (c.logical_layout ? "_logical_" : "_physical_") + "index" +
                                  std::to_string(info.index);
                         });

TEST(MonitorsOf, LeavesOutConnectorsWithoutACurrentModeOrUnknown) {
  DisplayState state{.monitors = {mode("HDMI-1", 0, 0)},
                     .logical_monitors = {{0, 0, 1.0, 0, true, {"HDMI-1", "DP-9"}}}};
  EXPECT_TRUE(monitors_of(state).empty());
}

}  // namespace
}  // namespace desktop_wayland
