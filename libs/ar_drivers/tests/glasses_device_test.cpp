/*
 * Checks what a driver inherits from GlassesDevice when it overrides only the required operations:
 * no settings, range, pitch adjustment, texts or camera frame.
 */
#include <gtest/gtest.h>

#include "ar_drivers/glasses_device.h"

namespace ar_drivers {
namespace {

// A driver that offers only the operations every driver must have.
class MinimalDevice final : public GlassesDevice {
 public:
  DeviceResult<GlassesEvent> read_event() override { return glasses_event::Key{3}; }
  DeviceResult<std::optional<std::string>> serial_number() override { return "-"; }
  std::string_view name() const override { return "Minimal"; }
  DeviceResult<void> apply_setting(const GlassSetting&) override {
    return std::unexpected(DeviceError::not_implemented());
  }
  DeviceResult<GlassSetting> read_setting(GlassSettingKind) override {
    return std::unexpected(DeviceError::not_implemented());
  }
};

TEST(GlassesDeviceTest, TheOptionalOperationsHaveTheirDefaults) {
  MinimalDevice device;
  // The queries below go through a const reference to the base, so this stops compiling if one of
  // them loses its const.
  const GlassesDevice& driver = device;
  EXPECT_TRUE(driver.supported_settings().empty());
  EXPECT_EQ(driver.setting_range(GlassSettingKind::Brightness), std::nullopt);
  EXPECT_EQ(driver.pitch_adjustment(), std::nullopt);
  EXPECT_EQ(driver.device_texts(), std::nullopt);
  // There is no result to compare here; the test requires only that the call returns and that the
  // device can still be read afterwards.
  device.reset_pose({std::array<float, 7>{}});
  EXPECT_EQ(device.poll_camera_frame(), CameraFramePoll(NoCameraFrame{}));
  EXPECT_EQ(device.read_event().value(), GlassesEvent(glasses_event::Key{3}));
}

}  // namespace
}  // namespace ar_drivers
