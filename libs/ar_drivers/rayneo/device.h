#pragma once

// RayNeo glasses over their HID interface: IMU reports become ImuWithMagnetometer events at once,
// button and proximity events wait in a queue, the latest information record answers the serial
// number and the display mode, and the display switches between 2D and 3D. Releasing the driver
// sends the release command.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "ar_drivers/detector.h"
#include "ar_drivers/glasses_device.h"
#include "ar_drivers/hid.h"
#include "rayneo/protocol.h"

namespace ar_drivers::rayneo {

inline constexpr std::int32_t kReadTimeoutMs = 250;
// Reports of one call without an IMU sample before it gives what it has (a queued event or
// PacketTimeout), so that the bridge serves its commands.
inline constexpr int kMaxReportsPerEvent = 32;
// Reports read at opening while waiting for the information record.
inline constexpr int kOpeningReads = 9;

class RayNeoDevice final : public GlassesDevice {
 public:
  RayNeoDevice(std::unique_ptr<HidDevice> device, RayNeoModel model)
      : device_(std::move(device)), model_(model) {}
  // Sends the release command; a failure prints "Error during cleanup: ...".
  ~RayNeoDevice() override;
  RayNeoDevice(const RayNeoDevice&) = delete;
  RayNeoDevice& operator=(const RayNeoDevice&) = delete;

  // The opening sequence: the query command, up to nine reads for the information record
  // (which fixes the model), then the start command.
  DeviceResult<void> start();

  // The next IMU sample; events that came before it are handed out by the following calls.
  // PacketTimeout when no sample came within the read time-out, HidError when a read fails.
  DeviceResult<GlassesEvent> read_event() override;
  // From the information record; "-" without one.
  DeviceResult<std::optional<std::string>> serial_number() override;
  std::string_view name() const override;
  std::vector<GlassSettingKind> supported_settings() const override {
    return {GlassSettingKind::DisplayMode};
  }
  // Stereo and Normal display modes only.
  DeviceResult<void> apply_setting(const GlassSetting& setting) override;
  // The display mode, from the information record, after the query command.
  DeviceResult<GlassSetting> read_setting(GlassSettingKind kind) override;
  std::optional<float> pitch_adjustment() const override;

 private:
  // Writes the command, then reads one report, whose content is not used.
  DeviceResult<void> send_command(std::uint8_t code);
  HidResult<std::size_t> read_report();
  GlassesEvent take_queued();

  std::unique_ptr<HidDevice> device_;
  RayNeoModel model_;
  std::optional<InformationRecord> information_;
  std::deque<GlassesEvent> queued_;
  std::array<std::uint8_t, kReportSize> report_{};
};

// The discovery branch of the RayNeo kind: the preferred interface of the first glasses listed,
// opened for blocking reads and started.
DetectResult detect(const DriverContext& context, const ArDeviceType& kind,
                    const GlassesConfig& config);

}  // namespace ar_drivers::rayneo
