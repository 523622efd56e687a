/*
 * Turns the glasses' bytes into values and back, keeping no state between calls. A command becomes
 * a fixed-size frame in encode_nreal_packet; a received frame goes through decode_nreal_packet,
 * and its packet is matched to a request by is_reply_to or turned into an event by report_event.
 * On the IMU side, config_piece cuts the payload out of a reply, config_in_blob finds the biases
 * in a whole blob, and decode_sample applies biases to a sample report. Malformed input comes back
 * as an empty optional or an error value.
 */
#include "nreal_light/protocol.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "ar_drivers/crc32.h"
#include "ar_drivers/little_endian.h"
#include "utf8/utf8.h"

namespace ar_drivers::nreal_light {
namespace {

constexpr std::uint8_t kStart = 0x02;
constexpr std::uint8_t kEnd = 0x03;

std::string_view as_text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A hexadecimal number with an optional '+', digits of either case, at most 0xFFFF.
std::optional<std::uint16_t> parse_hex16(std::string_view text) {
  // One sign is dropped, so "+ff" gives 255, while "+" alone and empty text are no number.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    std::uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
    // The limit is on the value, not the digit count: "000FFFF" passes and "10000" fails at its
    // last digit. Testing after each digit also keeps the sum within 32 bits for text of any
    // length.
    if (value > 0xFFFF) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

// r × m / d × unit for one axis of a sensor whose multiplier starts at `at`.
float scaled(std::span<const std::uint8_t> report, std::size_t at, int axis, float unit) {
  // A sensor block is a multiplier, a divisor and three signed axis values of four bytes each, so
  // axis 2 of the block at 80 is read from bytes 96 to 99.
  const auto multiplier = static_cast<float>(little_endian_at<std::uint32_t>(report, at));
  const auto divisor = static_cast<float>(little_endian_at<std::uint32_t>(report, at + 4));
  const auto raw = static_cast<float>(little_endian_at<std::int32_t>(report, at + 8 + 4 * axis));
  return raw * multiplier / divisor * unit;
}

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kStandardGravity = 9.81f;

// The bias removed in the device's axes, then y and z negated.
Vec3 device_to_head(float x, float y, float z, const std::array<float, 3>& bias) {
  // The bias changes sign with its axis: -y + bias[1] equals -(y - bias[1]).
  return {x - bias[0], -y + bias[1], -z + bias[2]};
}

struct ModeCode {
  std::uint8_t code;
  DisplayMode mode;
};
// Both directions of the mode lookup walk this table, so a mode without a row can be neither read
// nor set.
constexpr ModeCode kModes[] = {
    {'1', DisplayMode::Normal},
    {'2', DisplayMode::HalfSBS},
    {'3', DisplayMode::Stereo},
    {'4', DisplayMode::StereoHighRefreshRate},
};

constexpr std::uint8_t kConfigStartToken[] = {0x0A, 0x0A, '{'};
constexpr std::uint8_t kConfigEndToken[] = {0x0A, 0x0A};
constexpr std::size_t kConfigSearchStart = 40;

}  // namespace

std::optional<Frame> encode_nreal_packet(std::uint8_t category, std::uint8_t command,
                                         std::span<const std::uint8_t> data) {
  // Head 6, data 45, zero field 3, checksum 8 and tail 2 make exactly 64 bytes. put has no bound
  // of its own, so this test is what keeps its copies inside the frame.
  if (data.size() > kMaxFrameData) return std::nullopt;
  Frame frame{};
  std::size_t size = 0;
  const auto put = [&](std::span<const std::uint8_t> bytes) {
    std::ranges::copy(bytes, frame.begin() + static_cast<std::ptrdiff_t>(size));
    size += bytes.size();
  };
  const std::uint8_t head[] = {kStart, ':', category, ':', command, ':'};
  const std::uint8_t zero_field[] = {':', '0', ':'};
  put(head);
  put(data);
  put(zero_field);
  // Covers all bytes written so far, from the start byte to the colon after '0', so it has to run
  // before the tail is put. Spaces on the left keep it eight characters wide.
  const std::string crc = fmt::format("{:>8x}", crc32(std::span(frame).first(size)));
  put({reinterpret_cast<const std::uint8_t*>(crc.data()), crc.size()});
  const std::uint8_t tail[] = {':', kEnd};
  put(tail);
  return frame;
}

std::optional<NrealPacket> decode_nreal_packet(std::span<const std::uint8_t> frame) {
  if (frame.empty() || frame[0] != kStart) return std::nullopt;
  const auto end = std::find(frame.begin() + 1, frame.end(), kEnd);
  if (end == frame.end()) return std::nullopt;
  const std::span<const std::uint8_t> body(frame.begin(), end);
  std::array<std::size_t, 3> colons{};
  std::size_t from = 0;
  for (std::size_t& colon : colons) {
    const auto found = std::find(body.begin() + static_cast<std::ptrdiff_t>(from), body.end(), ':');
    if (found == body.end()) return std::nullopt;
    colon = static_cast<std::size_t>(found - body.begin());
    from = colon + 1;
  }
  if (colons[1] == colons[0] + 1) return std::nullopt;  // no category
  const auto data_begin = body.begin() + static_cast<std::ptrdiff_t>(colons[2] + 1);
  // In an encoded frame the next colon opens ":0:", so the zero field and the checksum stay out of
  // the data.
  const auto data_end = std::find(data_begin, body.end(), ':');
  // Only the first byte of the category and of the command counts. With an empty command field
  // that byte is the third colon itself. The data is copied, so the packet does not depend on the
  // frame's buffer.
  return NrealPacket{body[colons[0] + 1], body[colons[1] + 1], {data_begin, data_end}};
}

bool is_reply_to(const NrealPacket& reply, std::uint8_t category, std::uint8_t command) {
  return reply.category == static_cast<std::uint8_t>(category + 1) && reply.command == command;
}

DeviceResult<std::optional<GlassesEvent>> report_event(const NrealPacket& packet) {
  if (packet.category != kReportCategory) return std::nullopt;
  const std::string_view data = as_text(packet.data);
  switch (packet.command) {
    case 'K':
      if (data == "UP") return glasses_event::Key{0};
      if (data == "DN") return glasses_event::Key{1};
      return std::nullopt;
    case 'P':
      if (data == "near") return glasses_event::ProximityNear{};
      if (data == "away") return glasses_event::ProximityFar{};
      return std::nullopt;
    case 'L': {
      if (!utf8::is_valid(data)) {
        return std::unexpected(DeviceError::other("Invalid utf-8 in ambient light msg"));
      }
      const auto level = parse_hex16(data);
      if (!level) return std::unexpected(DeviceError::other("Invalid number in ambient light msg"));
      return glasses_event::AmbientLight{*level};
    }
    case 'S':
      return glasses_event::Signal{};
  }
  return std::nullopt;
}

ImuCommand imu_command(std::uint8_t id, std::uint8_t argument) {
  return {kStart, id, argument, 0, 0, 0, 0};
}

bool is_imu_reply(std::span<const std::uint8_t> report) {
  return !report.empty() && report[0] == kStart;
}

DeviceResult<std::optional<std::span<const std::uint8_t>>> config_piece(
    std::span<const std::uint8_t> reply) {
  if (reply.size() < 2 || reply[1] != 0x01) return std::nullopt;
  // The size is tested first because size - 3 is unsigned and would wrap for a two-byte reply. A
  // length of 0 gives an empty piece, which is not the nullopt that ends the configuration.
  if (reply.size() < 3 || reply.size() - 3 < reply[2]) {
    return std::unexpected(
        DeviceError::other("Invalid glasses config (piece longer than its report)"));
  }
  // The piece is a view into reply and lasts only as long as the caller's buffer.
  return reply.subspan(3, reply[2]);
}

DeviceResult<std::optional<ConfigBiases>> config_in_blob(std::span<const std::uint8_t> blob) {
  std::optional<ConfigBiases> kept;
  // Blobs of four bytes or fewer get 0, so the unsigned subtraction cannot wrap.
  const std::size_t last = blob.size() > 4 ? blob.size() - 4 : 0;
  for (std::size_t at = kConfigSearchStart; at < last; ++at) {
    if (!std::ranges::equal(blob.subspan(at, 3), kConfigStartToken)) continue;
    const auto rest = blob.subspan(at + 2);
    // Checks from the brace to the end of the blob, not just this document, so a bad byte after
    // the end token fails too.
    if (!utf8::is_valid(as_text(rest))) {
      return std::unexpected(DeviceError::other("Invalid glasses config (not utf-8)"));
    }
    const auto end = std::ranges::search(rest, kConfigEndToken);
    if (end.empty()) {
      return std::unexpected(DeviceError::other("Invalid glasses config format (no end token)"));
    }
    const auto document = rest.first(static_cast<std::size_t>(end.begin() - rest.begin()));
    // The scan goes on after a success: a later document replaces this one, and a later faulty one
    // turns the whole result into an error.
    kept = xreal_air::read_config_biases(as_text(document));
    if (!kept) {
      return std::unexpected(
          DeviceError::other("Invalid glasses config format (JSON parse error)"));
    }
  }
  return kept;
}

std::expected<ImuSample, NotASample> decode_sample(std::span<const std::uint8_t> report,
                                                   const ImuBiases& biases) {
  if (report.empty() || report[0] != 0x01) return std::unexpected(NotASample::OtherReport);
  // The last field read below ends at byte 99, so this one test covers every offset.
  if (report.size() < kSampleReportSize) return std::unexpected(NotASample::Truncated);
  const auto gyro = [&](int axis) { return scaled(report, 52, axis, kDegreesToRadians); };
  const auto accel = [&](int axis) { return scaled(report, 80, axis, kStandardGravity); };
  ImuSample sample;
  sample.timestamp_us = little_endian_at<std::uint64_t>(report, 44) / 1000;
  sample.accelerometer = device_to_head(accel(0), accel(1), accel(2), biases.accel);
  sample.gyroscope = device_to_head(gyro(0), gyro(1), gyro(2), biases.gyro);
  return sample;
}

DeviceResult<DisplayMode> display_mode_from_data(std::span<const std::uint8_t> data) {
  for (const ModeCode& entry : kModes) {
    if (!data.empty() && data[0] == entry.code) return entry.mode;
  }
  return std::unexpected(DeviceError::other("Unknown display mode"));
}

DeviceResult<std::uint8_t> display_mode_code(DisplayMode mode) {
  for (const ModeCode& entry : kModes) {
    if (entry.mode == mode) return entry.code;
  }
  return std::unexpected(DeviceError::other("Display mode not supported"));
}

}  // namespace ar_drivers::nreal_light
