#pragma once

// Rokid glasses over their HID interface: IMU samples, newly pressed keys and proximity changes
// as events, handed out one at a time. No settings; nothing is ever sent to the glasses.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

#include "ar_drivers/detector.h"
#include "ar_drivers/glasses_device.h"
#include "ar_drivers/hid.h"
#include "rokid/protocol.h"

namespace ar_drivers::rokid {

inline constexpr std::int32_t kReadTimeoutMs = 250;
// Reports of one call that bring no event (strays, unpaired sub-reports) before it gives
// PacketTimeout, so that the bridge serves its commands.
inline constexpr int kMaxReportsPerEvent = 32;

class RokidDevice final : public GlassesDevice {
 public:
  RokidDevice(std::unique_ptr<HidDevice> device, RokidModel model)
      : device_(std::move(device)), model_(model) {}

  // Events decoded earlier first, then new reports; PacketTimeout when the glasses stay quiet
  // for a read time-out, HidError when a read fails.
  DeviceResult<GlassesEvent> read_event() override;
  DeviceResult<std::optional<std::string>> serial_number() override { return std::string("Rokid"); }
  std::string_view name() const override;
  DeviceResult<void> apply_setting(const GlassSetting&) override {
    return std::unexpected(DeviceError::not_implemented());
  }
  DeviceResult<GlassSetting> read_setting(GlassSettingKind) override {
    return std::unexpected(DeviceError::not_implemented());
  }

 private:
  GlassesEvent take_queued();

  std::unique_ptr<HidDevice> device_;
  RokidModel model_;
  ReportDecoder decoder_;
  std::deque<GlassesEvent> queued_;
  std::array<std::uint8_t, kReportSize> report_{};
};

// The discovery branch of the Rokid kind: the first listed interface of vendor 0x04D2, opened
// and switched to non-blocking reads.
DetectResult detect(const DriverContext& context, const ArDeviceType& kind,
                    const GlassesConfig& config);

}  // namespace ar_drivers::rokid
