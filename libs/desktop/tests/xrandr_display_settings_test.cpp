#include <gtest/gtest.h>

#include <algorithm>

#include "desktop/display_settings.h"
#include "desktop/monitors.h"

namespace desktop {

void PrintTo(DisplayChangeCode code, std::ostream* out) {
  *out << debug_text(code);
}

namespace {

class XrandrDisplaySettings : public ::testing::Test {
 protected:
  void SetUp() override {
    auto connection = X11Connection::open();
    ASSERT_TRUE(connection) << connection.error();
    auto settings = make_xrandr_display_settings(*connection);
    auto monitors = make_xrandr_monitor_source(*connection);
    ASSERT_TRUE(settings && monitors);
    settings_ = std::move(*settings);
    monitors_ = std::move(*monitors);
  }

  std::vector<MonitorInfo> monitors() { return monitors_->list_monitors().value(); }

  std::unique_ptr<DisplaySettings> settings_;
  std::unique_ptr<MonitorSource> monitors_;
};

TEST_F(XrandrDisplaySettings, ListTheMonitorsAsAttachedDevicesWithTheirModes) {
  auto devices = settings_->list_devices();
  for (const auto& monitor : monitors()) {
    auto device = std::ranges::find(devices, monitor.device_name, &DisplayDevice::name);
    ASSERT_NE(device, devices.end()) << monitor.device_name;
    EXPECT_TRUE(device->attached_to_desktop);
    EXPECT_FALSE(device->description.empty());
    EXPECT_EQ(settings_->current_mode(monitor.device_name),
              (DisplayMode{monitor.x, monitor.y, monitor.width, monitor.height}));
  }
  EXPECT_EQ(settings_->current_mode("no such output"), std::nullopt);
}

TEST_F(XrandrDisplaySettings, ApplyAnUnchangedLayout) {
  auto before = monitors();
  ASSERT_FALSE(before.empty());
  auto mode = settings_->current_mode(before[0].device_name);
  ASSERT_TRUE(mode);
  EXPECT_EQ(settings_->stage_position(before[0].device_name, *mode), display_change::successful);
  EXPECT_EQ(settings_->apply_staged(), display_change::successful);
  EXPECT_EQ(monitors(), before);
}

// The X screen starts at the leftmost and topmost display, so a lone one stays at the origin.
TEST_F(XrandrDisplaySettings, KeepALoneDisplayAtTheOrigin) {
  auto before = monitors();
  if (before.size() != 1) GTEST_SKIP() << "needs a server with one monitor, as Xvfb has";
  auto mode = settings_->current_mode(before[0].device_name);
  ASSERT_TRUE(mode);
  mode->x = -1280;
  mode->y = 300;
  EXPECT_EQ(settings_->stage_position(before[0].device_name, *mode), display_change::successful);
  EXPECT_EQ(settings_->apply_staged(), display_change::successful);
  EXPECT_EQ(monitors(), before);
}

TEST_F(XrandrDisplaySettings, RefuseAnUnknownDevice) {
  EXPECT_EQ(settings_->stage_position("no such output", {}), display_change::bad_param);
}

}  // namespace
}  // namespace desktop
