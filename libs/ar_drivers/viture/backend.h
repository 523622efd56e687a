#pragma once

// What a VitureDevice forwards to: one of the two ways of driving VITURE glasses, through the
// maker's kit or over HID. Owned by its device and used from the bridge thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "ar_drivers/device_error.h"
#include "ar_drivers/glasses_device.h"
#include "ar_drivers/glasses_event.h"

namespace ar_drivers::viture {

using common_kvo::fusion_command::ResetPose;

// How the backends wait; tests record the pauses instead.
using Pause = std::function<void(std::chrono::milliseconds)>;
void sleep_for(std::chrono::milliseconds duration);

class VitureBackend {
 public:
  virtual ~VitureBackend() = default;

  virtual DeviceResult<GlassesEvent> read_event() = 0;
  virtual void reset_pose(const ResetPose& command) = 0;
  // Lives as long as the backend.
  virtual std::optional<std::string_view> serial_number() const = 0;
  virtual CameraFramePoll poll_camera_frame() = 0;
  virtual std::optional<DeviceTexts> device_texts() const = 0;
  virtual std::vector<GlassSettingKind> supported_settings() const = 0;
  virtual std::optional<std::int32_t> setting_range(GlassSettingKind kind) const = 0;
  virtual DeviceResult<void> apply_setting(const GlassSetting& setting) = 0;
  virtual DeviceResult<GlassSetting> read_setting(GlassSettingKind kind) = 0;
};

}  // namespace ar_drivers::viture
