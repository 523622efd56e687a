#pragma once

// The one interface of every glasses driver (and of the remote pose source). The tracking bridge
// owns one at a time and calls it from its thread only; every operation finishes its work,
// blocking reads included, before it returns.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ar_drivers/device_error.h"
#include "ar_drivers/glasses_event.h"
#include "common_kvo/fusion.h"

namespace ar_drivers {

using common_kvo::GlassSetting;
using common_kvo::GlassSettingKind;

// One or two texts a driver may keep about its device; nothing reads them.
struct DeviceTexts {
  std::string first;
  std::optional<std::string> second;
  bool operator==(const DeviceTexts&) const = default;
};

// A camera frame record, forwarded unchanged by the bridge.
using CameraFrame = std::array<std::uint8_t, 64>;
struct NoCameraFrame {
  bool operator==(const NoCameraFrame&) const = default;
};
struct CameraFrameFailed {
  bool operator==(const CameraFrameFailed&) const = default;
};
using CameraFramePoll = std::variant<NoCameraFrame, CameraFrameFailed, CameraFrame>;

class GlassesDevice {
 public:
  virtual ~GlassesDevice() = default;

  // The next event; PacketTimeout when no data came within the driver's read time-out (not an
  // end of the device).
  virtual DeviceResult<GlassesEvent> read_event() = 0;
  virtual DeviceResult<std::optional<std::string>> serial_number() = 0;
  // Lives as long as the driver.
  virtual std::string_view name() const = 0;
  virtual std::vector<GlassSettingKind> supported_settings() const { return {}; }
  // The highest level the setting accepts (levels count from 0); none when unbounded.
  virtual std::optional<std::int32_t> setting_range(GlassSettingKind) const { return std::nullopt; }
  virtual DeviceResult<void> apply_setting(const GlassSetting& setting) = 0;
  virtual DeviceResult<GlassSetting> read_setting(GlassSettingKind kind) = 0;
  virtual void reset_pose(const common_kvo::fusion_command::ResetPose&) {}
  // Degrees about the pitch axis, for glasses whose display is tilted.
  virtual std::optional<float> pitch_adjustment() const { return std::nullopt; }
  virtual std::optional<DeviceTexts> device_texts() const { return std::nullopt; }
  virtual CameraFramePoll poll_camera_frame() { return NoCameraFrame{}; }
};

}  // namespace ar_drivers
