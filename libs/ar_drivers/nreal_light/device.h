#pragma once

// The Nreal Light's driver: two HID devices, the MCU (text frames: settings, serial number, keys,
// proximity, ambient light, heartbeat) and the IMU (samples and the configuration).

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ar_drivers/detector.h"
#include "ar_drivers/glasses_device.h"
#include "ar_drivers/hid_manager.h"
#include "nreal_light/protocol.h"

namespace ar_drivers::nreal_light {

// The monotonic clock the heartbeat is timed by.
using Clock = std::function<std::chrono::steady_clock::time_point()>;

inline constexpr std::chrono::milliseconds kHeartbeatPeriod{250};

class NrealLightDevice final : public GlassesDevice {
 public:
  NrealLightDevice(std::unique_ptr<HidDevice> mcu, std::unique_ptr<HidDevice> imu, Clock clock);

  // The heartbeat when it is due, then one report of the MCU when it has one that is an event,
  // else the next IMU sample. A malformed MCU frame or report is dropped with a warning.
  DeviceResult<GlassesEvent> read_event() override;
  DeviceResult<std::optional<std::string>> serial_number() override;
  std::string_view name() const override { return "Nreal Light"; }
  std::vector<GlassSettingKind> supported_settings() const override {
    return {GlassSettingKind::DisplayMode};
  }
  DeviceResult<void> apply_setting(const GlassSetting& setting) override;
  DeviceResult<GlassSetting> read_setting(GlassSettingKind kind) override;

  // The configuration with its biases (the sample stream off meanwhile, on afterwards), then the
  // MCU's start-up frames; the heartbeat is timed from between the two.
  DeviceResult<void> start();

  // The reply's data; frames that arrive meanwhile are kept for read_event.
  DeviceResult<std::vector<std::uint8_t>> send_nreal_command(std::uint8_t category,
                                                             std::uint8_t command,
                                                             std::span<const std::uint8_t> data);
  // The whole reply report.
  DeviceResult<std::vector<std::uint8_t>> send_nreal_imu_command(std::uint8_t id,
                                                                 std::uint8_t argument);

  const ImuBiases& biases() const { return biases_; }
  std::size_t pending_packets() const { return pending_.size(); }

 private:
  DeviceResult<std::vector<std::uint8_t>> send(const McuRequest& request);
  DeviceResult<void> read_nreal_config();
  DeviceResult<void> send_heartbeat_when_due();
  DeviceResult<std::optional<GlassesEvent>> next_mcu_event();

  const std::unique_ptr<HidDevice> mcu_;
  const std::unique_ptr<HidDevice> imu_;
  const Clock clock_;
  std::chrono::steady_clock::time_point last_heartbeat_;
  std::deque<NrealPacket> pending_;
  ImuBiases biases_;
};

// Opens both devices by their ids and starts the glasses; NotFound when no MCU device is listed.
DeviceResult<std::unique_ptr<NrealLightDevice>> open_nreal_light(
    const HidManager& hid, Clock clock = &std::chrono::steady_clock::now);

// The discovery branch of the Nreal kind.
DetectResult detect(const DriverContext& context, const ArDeviceType& kind,
                    const GlassesConfig& config);

}  // namespace ar_drivers::nreal_light
