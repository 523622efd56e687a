/*
 * Builds command packets and decodes replies and samples for the IMU and MCU interfaces, without
 * any I/O or mutable state. Both command builders check the payload size, write their own header
 * fields and leave length, payload and checksum to finish_packet; both reply decoders check the
 * magic byte and share one length check. Decoded payloads are views into the caller's report and
 * last only as long as it does. Model differences in display modes are held in two tables, used
 * for reading and writing alike.
 */
#include "xreal_air/protocol.h"

#include <algorithm>

#include "ar_drivers/crc32.h"
#include "ar_drivers/little_endian.h"
#include "utf8/utf8.h"

namespace ar_drivers::xreal_air {
namespace {

constexpr std::uint8_t kImuMagic = 0xAA;
constexpr std::uint8_t kMcuMagic = 0xFD;
constexpr std::size_t kLengthOffset = 5;
constexpr std::size_t kImuHeader = 8;   // magic, CRC, length, command id
constexpr std::size_t kMcuHeader = 22;  // magic, CRC, length, 0x1337, command id, reserved
constexpr std::uint64_t kMcuConstant = 0x1337;

// Fills a packet after its header of `header` bytes; the header's own fields are the caller's.
CommandReport finish_packet(CommandReport report, std::uint8_t magic, std::size_t header,
                            std::span<const std::uint8_t> payload) {
  // Byte 0 of the report stays zero in front of the packet, so packet offset 7 is report index 8.
  // Incoming reports have no such byte and start with the magic.
  std::span<std::uint8_t> packet = std::span(report).subspan(1);
  packet[0] = magic;
  // The length counts from its own field to the end of the payload: 4 payload bytes give 8 - 5 + 4
  // = 7 for the IMU and 22 - 5 + 4 = 21 for the MCU.
  const std::size_t length = header - kLengthOffset + payload.size();
  put_little_endian_at(packet, kLengthOffset, static_cast<std::uint16_t>(length));
  std::ranges::copy(payload, packet.begin() + static_cast<std::ptrdiff_t>(header));
  // The checksum comes last because it covers the length, the rest of the header and the payload;
  // a field changed afterwards would no longer match it.
  put_little_endian_at(packet, 1, crc32(packet.subspan(kLengthOffset, length)));
  return report;
}

// The bytes of a reply's payload, given its length field; none when it does not fit the packet.
std::optional<std::span<const std::uint8_t>> reply_payload(std::span<const std::uint8_t> report,
                                                           std::size_t header) {
  if (report.size() < kLengthOffset + 2) return std::nullopt;
  const std::size_t length = little_endian_at<std::uint16_t>(report, kLengthOffset);
  const std::size_t fixed = header - kLengthOffset;
  // Testing length < fixed first keeps the unsigned subtraction from wrapping. An IMU reply of
  // length 7 has 7 - 3 = 4 payload bytes at 8 to 11, so the report must hold at least 12 bytes.
  if (length < fixed || header + (length - fixed) > std::min(report.size(), kPacketSize)) {
    return std::nullopt;
  }
  return report.subspan(header, length - fixed);
}

// 24-bit two's complement, low byte first.
std::int32_t signed24(std::span<const std::uint8_t> bytes) {
  const auto raw = static_cast<std::int32_t>(little_endian(bytes.first(3)));
  // Values with the top bit set are shifted down by 2^24: 0xFFFFFF becomes -1 and 0x800000 becomes
  // -8388608.
  return raw >= 0x800000 ? raw - 0x1000000 : raw;
}

// raw × multiplier / divisor, a zero divisor standing for 10000.
float scaled(std::span<const std::uint8_t> report, std::size_t multiplier_at,
             std::size_t first_axis, int axis) {
  // The layout is a 16-bit multiplier, then a 32-bit divisor, with three bytes per axis from
  // first_axis; the caller has checked the report's size. Raw 1000 with multiplier 2 and divisor 0
  // gives 1000 × 2 / 10000 = 0.2.
  const auto multiplier =
      static_cast<float>(little_endian_at<std::uint16_t>(report, multiplier_at));
  const auto divisor_raw = little_endian_at<std::uint32_t>(report, multiplier_at + 2);
  const float divisor = divisor_raw == 0 ? 10000.0f : static_cast<float>(divisor_raw);
  const auto raw = static_cast<float>(signed24(report.subspan(first_axis + 3 * axis, 3)));
  return raw * multiplier / divisor;
}

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kStandardGravity = 9.81f;

// Reading a mode searches all rows, while setting one uses only written rows. Each table keeps at
// most one written row per mode, so the code sent does not depend on row order.
struct ModeCode {
  std::uint8_t code;
  DisplayMode mode;
  bool written;  // the code that sets the mode
};

// Several codes may name one mode; the one written for a mode reads back as that mode.
constexpr ModeCode kPlainModes[] = {
    {1, DisplayMode::Normal, true},
    {3, DisplayMode::Stereo, true},
    {4, DisplayMode::NormalHighRefreshRate, false},
    {5, DisplayMode::Normal, false},
    {8, DisplayMode::HalfSBS, true},
    {9, DisplayMode::StereoHighRefreshRate, true},
    {10, DisplayMode::NormalHighRefreshRate, false},
    {11, DisplayMode::NormalHighRefreshRate, true},
};
// Code 4 names a different mode here than in the plain table, so the two cannot be merged. HalfSBS
// has no row, so display_mode_code gives none for it.
constexpr ModeCode kXbxModes[] = {
    {1, DisplayMode::Normal, true},
    {3, DisplayMode::Stereo, true},
    {4, DisplayMode::StereoHighRefreshRate, true},
    {10, DisplayMode::NormalHighRefreshRate, false},
    {11, DisplayMode::NormalHighRefreshRate, true},
    {17, DisplayMode::NormalHighRefreshRate, false},
};

std::span<const ModeCode> mode_codes(XrealAirModel model) {
  if (is_xbx(model)) return kXbxModes;
  return kPlainModes;
}

// The code in an XBX reply: byte 0 when bytes 1 to 4 are zero, else byte 1 when bytes 2 to 4 are.
std::optional<std::uint8_t> xbx_mode_code(std::span<const std::uint8_t> reply) {
  const auto zero = [](std::span<const std::uint8_t> bytes) {
    return std::ranges::all_of(bytes, [](std::uint8_t b) { return b == 0; });
  };
  // The caller guarantees five bytes. Replies 4 0 0 0 0 and 0 4 0 0 0 both give 4; all zeros give
  // 0, which no table row holds.
  if (zero(reply.subspan(1, 4))) return reply[0];
  if (zero(reply.subspan(2, 3))) return reply[1];
  return std::nullopt;
}

constexpr std::uint8_t kOne[] = {0x01, 0x00, 0x00, 0x00};
constexpr std::uint8_t kVersion[] = {'3', '.', '1', '.', '1'};
constexpr StartupCommand kXbxStartup[] = {
    {0x26, {}}, {0x57, {}}, {0x12, kOne}, {0x02, kOne}, {0x34, {}}, {0x35, {}}, {0x31, kVersion},
};

}  // namespace

std::string_view endpoint_name(Endpoint endpoint) {
  return endpoint == Endpoint::Imu ? "Imu" : "Mcu";
}

bool is_xbx(XrealAirModel model) {
  // Tests that bit 2 is set and bit 1 clear, so values 4 and 5 pass while 6 and 7 do not.
  // Renumbering the enumerators can change the outcome.
  return (static_cast<unsigned>(model) & 6u) == 4u;
}

std::int32_t interface_number(XrealAirModel model, Endpoint endpoint) {
  const bool imu = endpoint == Endpoint::Imu;
  switch (model) {
    case XrealAirModel::Air:
    case XrealAirModel::Air2:
    case XrealAirModel::Air2Pro:
      return imu ? 3 : 4;
    case XrealAirModel::Air2Ultra:
      return imu ? 2 : 8;
    case XrealAirModel::XbxA01:
    case XrealAirModel::XbxA01Plus:
      return imu ? 1 : 0;
  }
  return -1;
}

std::optional<CommandReport> imu_command(std::uint8_t command,
                                         std::span<const std::uint8_t> payload) {
  // finish_packet copies the payload without a check of its own, so an oversized one has to be
  // refused here.
  if (payload.size() > kMaxImuPayload) return std::nullopt;
  CommandReport report{};
  report[1 + 7] = command;
  return finish_packet(report, kImuMagic, kImuHeader, payload);
}

std::optional<CommandReport> mcu_command(std::uint16_t command,
                                         std::span<const std::uint8_t> payload) {
  if (payload.size() > kMaxMcuPayload) return std::nullopt;
  CommandReport report{};
  const std::span<std::uint8_t> packet = std::span(report).subspan(1);
  // The constant is 64 bits wide and fills packet bytes 7 to 14, right up to the command id at 15.
  // The reserved bytes 17 to 21 stay zero from the initialisation.
  put_little_endian_at(packet, 7, kMcuConstant);
  put_little_endian_at(packet, 15, command);
  return finish_packet(report, kMcuMagic, kMcuHeader, payload);
}

std::optional<std::span<const std::uint8_t>> imu_reply_payload(
    std::span<const std::uint8_t> report) {
  if (report.empty() || report[0] != kImuMagic) return std::nullopt;
  return reply_payload(report, kImuHeader);
}

std::optional<McuReply> mcu_reply(std::span<const std::uint8_t> report) {
  if (report.empty() || report[0] != kMcuMagic) return std::nullopt;
  const auto payload = reply_payload(report, kMcuHeader);
  if (!payload) return std::nullopt;
  // A payload was found, so the report has at least the 22 header bytes and reading the id at 15
  // stays inside it.
  return McuReply{little_endian_at<std::uint16_t>(report, 15), *payload};
}

std::span<const StartupCommand> xbx_startup_commands() {
  return kXbxStartup;
}

std::array<std::uint8_t, 8> time_sync_payload(std::chrono::system_clock::time_point now) {
  const auto since_epoch = now.time_since_epoch();
  // A clock set before the epoch sends 0, as a negative count would wrap to a huge unsigned one.
  // One second after it is sent as 00 CA 9A 3B 00 00 00 00.
  const std::uint64_t nanoseconds =
      since_epoch.count() < 0
          ? 0
          : static_cast<std::uint64_t>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count());
  std::array<std::uint8_t, 8> payload{};
  put_little_endian_at(std::span(payload), 0, nanoseconds);
  return payload;
}

std::optional<std::uint32_t> config_length(std::span<const std::uint8_t> reply) {
  if (reply.size() != 4) return std::nullopt;
  return little_endian_at<std::uint32_t>(reply, 0);
}

std::expected<ImuSample, NotASample> decode_sample(std::span<const std::uint8_t> report,
                                                   const ImuBiases& biases) {
  // The marker is checked before the size, so only a short report that claims to be a sample
  // counts as Truncated.
  if (report.size() < 2 || report[0] != 0x01 || report[1] != 0x02) {
    return std::unexpected(NotASample::OtherReport);
  }
  if (report.size() < kSampleReportSize) return std::unexpected(NotASample::Truncated);
  // The gyroscope block has its multiplier at 12, divisor at 14 and axes at 18 to 26; the
  // accelerometer block repeats that layout from 27, ending at 41.
  const auto gyro = [&](int axis) { return scaled(report, 12, 18, axis) * kDegreesToRadians; };
  const auto accel = [&](int axis) { return scaled(report, 27, 33, axis) * kStandardGravity; };
  ImuSample sample;
  sample.timestamp_us = little_endian_at<std::uint64_t>(report, 4) / 1000;
  // Biases are added after the unit conversion, so they are in the sample's units. Elements 1 and
  // 2 are crossed: the second axis takes bias 2 and the third bias 1, here and for the
  // accelerometer.
  sample.gyroscope = {gyro(0) + biases.gyro[0], gyro(1) + biases.gyro[2], gyro(2) + biases.gyro[1]};
  sample.accelerometer = {accel(0) + biases.accel[0], accel(1) + biases.accel[2],
                          accel(2) + biases.accel[1]};
  return sample;
}

DeviceResult<DisplayMode> display_mode_from_reply(XrealAirModel model,
                                                  std::span<const std::uint8_t> reply) {
  std::optional<std::uint8_t> code;
  if (is_xbx(model)) {
    if (reply.size() < 5)
      return std::unexpected(DeviceError::other("Invalid XBX display mode response"));
    code = xbx_mode_code(reply);
  } else {
    if (reply.size() < 2)
      return std::unexpected(DeviceError::other("Invalid display mode response"));
    code = reply[1];
  }
  for (const ModeCode& entry : mode_codes(model)) {
    // An empty code equals no entry, so an XBX reply without a recognisable code also ends in the
    // unknown mode error.
    if (code == entry.code) return entry.mode;
  }
  return std::unexpected(DeviceError::other("Unknown display mode"));
}

std::optional<std::uint8_t> display_mode_code(XrealAirModel model, DisplayMode mode) {
  for (const ModeCode& entry : mode_codes(model)) {
    if (entry.written && entry.mode == mode) return entry.code;
  }
  return std::nullopt;
}

std::vector<std::uint8_t> display_mode_payload(XrealAirModel model, std::uint8_t code) {
  if (is_xbx(model)) return {code, 0, 0, 0};
  return {code};
}

std::string serial_from_reply(std::span<const std::uint8_t> reply, std::uint16_t product_id) {
  if (!reply.empty()) {
    // Byte 0 is left out of the text. An empty reply or invalid UTF-8 falls back to the product id
    // in decimal, so 0x0424 gives "1060".
    const std::string_view text(reinterpret_cast<const char*>(reply.data()) + 1, reply.size() - 1);
    if (utf8::is_valid(text)) return std::string(text);
  }
  return std::to_string(product_id);
}

}  // namespace ar_drivers::xreal_air
