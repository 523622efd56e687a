#pragma once

// The XREAL Air family's HID protocol as bytes and values: command packets of the IMU and MCU
// interfaces with their CRC-32, their replies, the IMU sample report, and the display-mode codes
// of the plain and the XBX dialect. No I/O.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ar_driver_utils/usb_ids.h"
#include "ar_drivers/device_error.h"
#include "ar_drivers/glasses_event.h"
#include "common_kvo/fusion.h"
#include "xreal_air/imu_config.h"

namespace ar_drivers::xreal_air {

using ar_driver_utils::XrealAirModel;
using common_kvo::DisplayMode;

inline constexpr std::uint16_t kVendorId = 0x3318;

// The two HID interfaces of one pair of glasses.
enum class Endpoint { Imu, Mcu };
std::string_view endpoint_name(Endpoint endpoint);  // "Imu", "Mcu"

// The Xbx A01 models speak the MCU's XBX dialect, which needs a start-up and a keep-alive.
bool is_xbx(XrealAirModel model);
std::int32_t interface_number(XrealAirModel model, Endpoint endpoint);

// A command as it is written: report number 0, then the 64 packet bytes.
inline constexpr std::size_t kPacketSize = 64;
using CommandReport = std::array<std::uint8_t, kPacketSize + 1>;
inline constexpr std::size_t kMaxImuPayload = 56;
inline constexpr std::size_t kMaxMcuPayload = 42;

// None when the payload does not fit the packet.
std::optional<CommandReport> imu_command(std::uint8_t command,
                                         std::span<const std::uint8_t> payload);
std::optional<CommandReport> mcu_command(std::uint16_t command,
                                         std::span<const std::uint8_t> payload);

namespace imu_id {
inline constexpr std::uint8_t kConfigLength = 0x14;
inline constexpr std::uint8_t kConfigPiece = 0x15;
inline constexpr std::uint8_t kStream = 0x19;
inline constexpr std::uint8_t kSync = 0x1A;
}  // namespace imu_id

namespace mcu_id {
inline constexpr std::uint16_t kReadDisplayMode = 0x07;
inline constexpr std::uint16_t kSetDisplayMode = 0x08;
inline constexpr std::uint16_t kSerialNumber = 0x15;
inline constexpr std::uint16_t kTimeSync = 0x1A;
}  // namespace mcu_id

// Replies have the packets' layout (without the report number); their CRC is not checked.
// An IMU reply is 0xAA with a length of 3 to 59; every other report is none (samples, strays).
std::optional<std::span<const std::uint8_t>> imu_reply_payload(
    std::span<const std::uint8_t> report);

struct McuReply {
  std::uint16_t command = 0;
  std::span<const std::uint8_t> payload;
};
// An MCU reply is 0xFD with a length of 17 to 59; anything else is malformed (none).
std::optional<McuReply> mcu_reply(std::span<const std::uint8_t> report);

// The MCU commands of the XBX start-up, in order, before the two time synchronisations.
struct StartupCommand {
  std::uint16_t command = 0;
  std::span<const std::uint8_t> payload;
};
std::span<const StartupCommand> xbx_startup_commands();
// The time since the Unix epoch in nanoseconds, little-endian; 0 before the epoch.
std::array<std::uint8_t, 8> time_sync_payload(std::chrono::system_clock::time_point now);

// The reply to the configuration-length command: exactly four bytes.
std::optional<std::uint32_t> config_length(std::span<const std::uint8_t> reply);

// The IMU sample report: 01 02, then its fields up to byte 42.
inline constexpr std::size_t kSampleReportSize = 42;
enum class NotASample {
  OtherReport,  // does not start like a sample
  Truncated,    // starts like a sample but ends before its fields
};
// Scaled to rad/s and m/s², the biases added in the glasses' element order (x, z, y).
std::expected<ImuSample, NotASample> decode_sample(std::span<const std::uint8_t> report,
                                                   const ImuBiases& biases);

// The mode in a reply to the read-display-mode command.
DeviceResult<DisplayMode> display_mode_from_reply(XrealAirModel model,
                                                  std::span<const std::uint8_t> reply);
// The code that sets a mode; none for a mode the dialect cannot show. Every code written reads
// back as the mode it was written for.
std::optional<std::uint8_t> display_mode_code(XrealAirModel model, DisplayMode mode);
// One byte on plain models, a u32 on XBX models.
std::vector<std::uint8_t> display_mode_payload(XrealAirModel model, std::uint8_t code);

// The text after the reply's first byte when it is UTF-8, else the product id in decimal.
std::string serial_from_reply(std::span<const std::uint8_t> reply, std::uint16_t product_id);

}  // namespace ar_drivers::xreal_air
