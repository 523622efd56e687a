#pragma once

// The Nreal Light's protocol as bytes and values: the MCU's text frames with their CRC-32, the
// reports the MCU sends by itself, the IMU device's commands, configuration pieces and sample
// reports, and the display-mode codes. No I/O.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ar_drivers/device_error.h"
#include "ar_drivers/glasses_event.h"
#include "common_kvo/fusion.h"
#include "xreal_air/imu_config.h"
#include "xreal_air/protocol.h"

namespace ar_drivers::nreal_light {

using common_kvo::DisplayMode;
using xreal_air::ConfigBiases;
using xreal_air::ImuBiases;
using xreal_air::NotASample;

inline constexpr std::uint16_t kMcuVendorId = 0x0486;
inline constexpr std::uint16_t kMcuProductId = 0x573C;
inline constexpr std::uint16_t kImuVendorId = 0x05A9;
inline constexpr std::uint16_t kImuProductId = 0x0680;

// An MCU frame: 02 ':' category ':' command ':' data ":0:" CRC-32 ':' 03, zero-padded.
inline constexpr std::size_t kFrameSize = 64;
inline constexpr std::size_t kMaxFrameData = 45;
using Frame = std::array<std::uint8_t, kFrameSize>;

struct NrealPacket {
  std::uint8_t category = 0;
  std::uint8_t command = 0;
  std::vector<std::uint8_t> data;
  bool operator==(const NrealPacket&) const = default;
};

// None when the data does not fit (more than 45 bytes).
std::optional<Frame> encode_nreal_packet(std::uint8_t category, std::uint8_t command,
                                         std::span<const std::uint8_t> data);
// None for a frame that is malformed. The checksum is not checked.
std::optional<NrealPacket> decode_nreal_packet(std::span<const std::uint8_t> frame);
// A reply's category is the request's plus one, its command the request's.
bool is_reply_to(const NrealPacket& reply, std::uint8_t category, std::uint8_t command);

// MCU frames.
inline constexpr std::uint8_t kReportCategory = '5';
struct McuRequest {
  std::uint8_t category;
  std::uint8_t command;
  std::string_view data;
};
inline constexpr McuRequest kHeartbeat{0x40, 'K', "x"};
inline constexpr McuRequest kStartup[] = {{0x40, '3', "1"}, {'1', 'L', "1"}, {'1', 'N', "1"}};
inline constexpr McuRequest kReadDisplayMode{'3', '3', "x"};
inline constexpr McuRequest kReadSerialNumber{'3', 'C', "x"};
inline constexpr std::uint8_t kSetDisplayModeCategory = '1';
inline constexpr std::uint8_t kSetDisplayModeCommand = '3';

// The event of a report the MCU sent by itself (category '5'): keys, proximity, ambient light,
// the signal. None for packets of other categories and data the table does not know; an error
// for an ambient-light reading that is no 16-bit hexadecimal number.
DeviceResult<std::optional<GlassesEvent>> report_event(const NrealPacket& packet);

// IMU device commands: 02, id, argument, four zeros.
using ImuCommand = std::array<std::uint8_t, 7>;
ImuCommand imu_command(std::uint8_t id, std::uint8_t argument);
namespace imu_id {
inline constexpr std::uint8_t kStream = 0x19;
inline constexpr std::uint8_t kConfigStart = 0x14;
inline constexpr std::uint8_t kConfigPiece = 0x15;
}  // namespace imu_id
// An IMU reply starts with 0x02.
bool is_imu_reply(std::span<const std::uint8_t> report);

// A configuration piece: 02 01 L and L bytes. None ends the configuration (byte 1 is not 01);
// an error when L runs past the reply.
DeviceResult<std::optional<std::span<const std::uint8_t>>> config_piece(
    std::span<const std::uint8_t> reply);
// The biases of the last JSON document in the configuration blob (each opens with 0A 0A '{'
// at position 40 or later and ends before the next 0A 0A); none when the blob holds none.
DeviceResult<std::optional<ConfigBiases>> config_in_blob(std::span<const std::uint8_t> blob);

// The IMU sample report: 0x01, then its fields up to byte 100.
inline constexpr std::size_t kSampleReportSize = 100;
// Scaled to m/s² and rad/s, the biases removed in the device's axes, y and z then negated.
std::expected<ImuSample, NotASample> decode_sample(std::span<const std::uint8_t> report,
                                                   const ImuBiases& biases);

// The mode in the reply's data.
DeviceResult<DisplayMode> display_mode_from_data(std::span<const std::uint8_t> data);
// The one ASCII byte that sets a mode; every code written reads back as its mode.
DeviceResult<std::uint8_t> display_mode_code(DisplayMode mode);

}  // namespace ar_drivers::nreal_light
