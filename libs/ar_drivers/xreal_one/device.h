#pragma once

// The XREAL One family over its network link: IMU frames from the stream port become Imu events,
// settings go to the control port as commands, and setting reads are answered from the values
// applied last.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>

#include "ar_driver_utils/usb_ids.h"
#include "ar_drivers/detector.h"
#include "ar_drivers/glasses_device.h"
#include "xreal_one/protocol.h"
#include "xreal_one/settings.h"
#include "xreal_one/tcp_stream.h"

namespace ar_drivers::xreal_one {

using ar_driver_utils::XrealOneModel;

inline constexpr std::chrono::milliseconds kConnectTimeout{2000};
// A stream silent this long gives PacketTimeout.
inline constexpr std::chrono::milliseconds kReadTimeout{2000};
// A control port that takes no command for this long fails the setting.
inline constexpr std::chrono::milliseconds kWriteTimeout{2000};
// How often a silent stream looks at the drivers' shutdown flag, so that the bridge's shutdown
// does not wait out the whole read time-out.
inline constexpr std::chrono::milliseconds kShutdownCheckInterval{100};
// Reads of one call that bring bytes but no valid frame before it gives PacketTimeout, so a
// stream of garbage does not keep the bridge from its commands.
inline constexpr int kMaxReadsPerEvent = 16;
inline constexpr std::size_t kReadChunk = 4096;

class XrealOneDevice final : public GlassesDevice {
 public:
  XrealOneDevice(TcpStream imu, TcpStream control, std::uint16_t product_id, XrealOneModel model)
      : imu_(std::move(imu)),
        control_(std::move(control)),
        product_id_(product_id),
        model_(model) {}

  // The next frame's event. The end of the stream prints "Connection closed" and gives IoError
  // UnexpectedEof; silence and other read errors print "Error reading glasses event: ...", and
  // silence gives PacketTimeout.
  DeviceResult<GlassesEvent> read_event() override;
  // The USB product id in decimal.
  DeviceResult<std::optional<std::string>> serial_number() override;
  std::string_view name() const override;
  std::vector<GlassSettingKind> supported_settings() const override;
  std::optional<std::int32_t> setting_range(GlassSettingKind kind) const override;
  DeviceResult<void> apply_setting(const GlassSetting& setting) override;
  DeviceResult<GlassSetting> read_setting(GlassSettingKind kind) override {
    return applied_.read(kind);
  }
  // -35 for the One Pro, none for the other models.
  std::optional<float> pitch_adjustment() const override;

 private:
  // Bytes of the stream, waiting at most the read time-out.
  std::expected<std::size_t, IoError> read_stream();

  TcpStream imu_;
  TcpStream control_;
  FrameBuffer frames_;
  std::array<std::uint8_t, kReadChunk> scratch_{};
  AppliedSettings applied_;
  std::uint16_t product_id_;
  XrealOneModel model_;
};

// Connects to the stream port, then to the control port, each within the connect time-out.
DeviceResult<std::unique_ptr<GlassesDevice>> connect_xreal_one(std::uint16_t product_id,
                                                               XrealOneModel model);

// The discovery branch of the XrealOne kind: the first listed XREAL One (vendor 0x0B05 or 0x3318),
// then its network link.
DetectResult detect(const DriverContext& context, const ArDeviceType& kind,
                    const GlassesConfig& config);

}  // namespace ar_drivers::xreal_one
