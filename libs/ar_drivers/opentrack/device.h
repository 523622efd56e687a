#pragma once

// The remote pose source: another program sends its head pose as OpenTrack UDP datagrams to the
// bound address and each one becomes an Orientation event with a position. It has no settings and
// no serial number ("-").

#include <chrono>
#include <memory>
#include <string_view>

#include "ar_drivers/detector.h"
#include "ar_drivers/glasses_device.h"
#include "logging/rate_limited_log.h"
#include "opentrack/udp_socket.h"

namespace ar_drivers::opentrack {

// How long one read waits for a datagram before it answers PacketTimeout, so that the bridge
// serves its commands, and its shutdown, even while no sender is active.
inline constexpr std::chrono::milliseconds kReadTimeout{10};

class OpenTrackDevice final : public GlassesDevice {
 public:
  explicit OpenTrackDevice(UdpSocket socket);

  // A datagram that is empty, too short, not finite or too far is dropped (PacketTimeout) and
  // logged, a flood of them as a count every few seconds: one bad sender never ends the source
  // nor fills the log.
  DeviceResult<GlassesEvent> read_event() override;
  DeviceResult<std::optional<std::string>> serial_number() override { return std::string("-"); }
  std::string_view name() const override { return "Remote"; }
  DeviceResult<void> apply_setting(const GlassSetting&) override {
    return std::unexpected(DeviceError::not_implemented());
  }
  DeviceResult<GlassSetting> read_setting(GlassSettingKind) override {
    return std::unexpected(DeviceError::not_implemented());
  }

 private:
  UdpSocket socket_;
  logging::RateLimitedLog drops_;
};

// Binds the address, prints "Local IP address: " and the bound address, and sets the read
// time-out.
DeviceResult<std::unique_ptr<GlassesDevice>> open_opentrack_source(std::string_view address);

// The discovery branch of the Remote kind.
DetectResult detect(const DriverContext& context, const ArDeviceType& kind,
                    const GlassesConfig& config);

}  // namespace ar_drivers::opentrack
