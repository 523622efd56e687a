/*
 * Builds and parses the bytes of two packet forms and turns their payloads into serial text or a
 * rotation. The two builders write behind a leading report number, so packet offset n sits at
 * report index n + 1, while the parsers take reads that begin at offset 0. Short packets go
 * through parse_short_packet before serial_from_reply or orientation_from_report picks by message
 * id; framed IMU payloads go to ImuStreamDecoder::decode. Parsed payloads are views into the
 * caller's read buffer, which must outlive them. Only the decoder keeps state between calls.
 */
#include "viture/protocol.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>

#include "ar_drivers/little_endian.h"
#include "utf8/utf8.h"

namespace ar_drivers::viture {
namespace {

constexpr std::size_t kFramedHeader = 18;
constexpr std::size_t kFramedMaxPayload = kReportSize - kFramedHeader;  // 46
// The length field counts from offset 6, just behind itself, to the end of the payload: 12 for an
// empty packet, 12 + 46 = 58 for a full one.
constexpr std::uint16_t kFramedMinLength = 12;
constexpr std::uint16_t kFramedMaxLength = kFramedMinLength + kFramedMaxPayload;  // 58
constexpr std::size_t kShortHeader = 8;
constexpr std::size_t kShortMaxPayload = kReportSize - kShortHeader;  // 56
constexpr std::uint16_t kShortMarker = 0x0010;

// Each entry is the CRC of that one byte, worked out at compile time. Byte 1 moves up from 0x0100
// to 0x8000, and the eighth shift drops that bit and leaves 0x1021.
constexpr std::array<std::uint16_t, 256> kCrcTable = [] {
  std::array<std::uint16_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    auto crc = static_cast<std::uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    table[byte] = crc;
  }
  return table;
}();

float f32_be(std::span<const std::uint8_t> bytes, std::size_t at) {
  // Only the top byte needs the cast: as a plain int, 0x80 or more shifted by 24 would reach the
  // sign bit.
  const std::uint32_t raw = (static_cast<std::uint32_t>(bytes[at]) << 24) | (bytes[at + 1] << 16) |
                            (bytes[at + 2] << 8) | bytes[at + 3];
  return std::bit_cast<float>(raw);
}

// The glasses' (q0, q1, q2, q3) at `at` when they form a unit quaternion, in (w, x, y, z).
std::optional<Quat> unit_quaternion_at(std::span<const std::uint8_t> payload, std::size_t at) {
  const float q0 = f32_be(payload, at), q1 = f32_be(payload, at + 4);
  const float q2 = f32_be(payload, at + 8), q3 = f32_be(payload, at + 12);
  const float norm_squared = q0 * q0 + q1 * q1 + q2 * q2 + q3 * q3;
  // A negated pass condition, so that a NaN in any component is turned down too: it makes the sum
  // NaN and the comparisons false.
  if (!(std::fabs(q0) <= 1.05f && norm_squared > 0.85f && norm_squared < 1.15f)) {
    return std::nullopt;
  }
  return Quat{q0, q1, -q2, -q3};
}

std::optional<Quat> euler_at_start(std::span<const std::uint8_t> payload) {
  const float a = f32_be(payload, 0), b = f32_be(payload, 4), c = f32_be(payload, 8);
  const auto angle = [](float v) { return std::fabs(v) <= 360.0f; };  // false for NaN
  if (!angle(a) || !angle(b) || !angle(c)) return std::nullopt;
  return quaternion_from_euler_degrees(a, b, c);
}

bool is_blank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::uint16_t crc16_xmodem(std::span<const std::uint8_t> bytes) {
  std::uint16_t crc = 0;
  for (const std::uint8_t byte : bytes) {
    crc = static_cast<std::uint16_t>((crc << 8) ^ kCrcTable[((crc >> 8) ^ byte) & 0xFF]);
  }
  return crc;
}

OutputReport framed_command(std::uint16_t command, std::span<const std::uint8_t> payload) {
  payload = payload.first(std::min(payload.size(), kFramedMaxPayload));
  OutputReport report{};
  const std::span packet = std::span(report).subspan(1);
  packet[0] = 0xFF;
  packet[1] = 0xFE;
  const auto length = static_cast<std::uint16_t>(kFramedMinLength + payload.size());
  put_little_endian_at(packet, 4, length);
  put_little_endian_at(packet, 14, command);
  std::ranges::copy(payload, packet.begin() + kFramedHeader);
  // Must come last, as the CRC covers the length field, the command and the payload. A one-byte
  // payload has length 13, so 15 bytes are covered, offsets 4 to 18; a full packet covers 60, up
  // to offset 63.
  put_little_endian_at(packet, 2, crc16_xmodem(packet.subspan(4, length + 2)));
  return report;
}

OutputReport short_command(std::uint16_t message, std::span<const std::uint8_t> payload) {
  payload = payload.first(std::min(payload.size(), kShortMaxPayload));
  OutputReport report{};
  const std::span packet = std::span(report).subspan(1);
  unsigned checksum = 0;
  for (const std::uint8_t byte : payload)
    checksum += byte;
  put_little_endian_at(packet, 0, kShortMarker);
  put_little_endian_at(packet, 2, message);
  put_little_endian_at(packet, 4, static_cast<std::uint16_t>(payload.size()));
  put_little_endian_at(packet, 6, static_cast<std::uint16_t>(checksum));
  std::ranges::copy(payload, packet.begin() + kShortHeader);
  return report;
}

std::optional<std::span<const std::uint8_t>> framed_payload(std::span<const std::uint8_t> read) {
  if (read.size() < kFramedHeader) return std::nullopt;
  const std::uint16_t length = little_endian_at<std::uint16_t>(read, 4);
  // The lower bound also keeps the subtraction below from going negative and becoming a huge size.
  if (length < kFramedMinLength || length > kFramedMaxLength) return std::nullopt;
  if (std::size_t{length} + 6 > read.size()) return std::nullopt;
  return read.subspan(kFramedHeader, length - kFramedMinLength);
}

std::optional<ShortPacket> parse_short_packet(std::span<const std::uint8_t> read) {
  if (read.size() < kShortHeader || little_endian_at<std::uint16_t>(read, 0) != kShortMarker)
    return std::nullopt;
  const std::uint16_t length = little_endian_at<std::uint16_t>(read, 4);
  // The sum is a std::size_t, so a length of 0xFFFF gives 65543 and is rejected instead of
  // wrapping round.
  if (kShortHeader + length > read.size()) return std::nullopt;
  const auto payload = read.subspan(kShortHeader, length);
  unsigned checksum = 0;
  for (const std::uint8_t byte : payload)
    checksum += byte;
  if (static_cast<std::uint16_t>(checksum) != little_endian_at<std::uint16_t>(read, 6))
    return std::nullopt;
  return ShortPacket{little_endian_at<std::uint16_t>(read, 2), payload};
}

std::optional<std::string> serial_from_reply(const ShortPacket& packet) {
  if (packet.message != short_id::kSerialReply || packet.payload.empty() ||
      packet.payload[0] != 0) {
    return std::nullopt;
  }
  const auto bytes = packet.payload.subspan(1);
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Tests the whole text, so a bad byte behind the first NUL rejects the reply as well.
  if (!utf8::is_valid(text)) return std::nullopt;
  // Cut before trimming, so that blanks in front of the NUL count as trailing ones. Without a NUL,
  // find gives npos and the whole text stays.
  text = text.substr(0, text.find('\0'));
  while (!text.empty() && is_blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back()))
    text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

std::optional<Quat> orientation_from_report(const ShortPacket& packet) {
  if (packet.message != short_id::kOrientation || packet.payload.size() < 24) return std::nullopt;
  return Quat{
      little_endian_at<float>(packet.payload, 8), little_endian_at<float>(packet.payload, 12),
      little_endian_at<float>(packet.payload, 16), little_endian_at<float>(packet.payload, 20)};
}

Quat quaternion_from_euler_degrees(float a, float b, float c) {
  constexpr float kRadiansPerDegree = 0.017453292f;
  // For a = 90 and b = c = 0 this is -45 degrees, which gives w = 0.707 and z = -0.707.
  const float half_a = -a * kRadiansPerDegree * 0.5f;
  const float half_b = -b * kRadiansPerDegree * 0.5f;
  const float half_c = c * kRadiansPerDegree * 0.5f;
  const float ca = std::cos(half_a), sa = std::sin(half_a);
  const float cb = std::cos(half_b), sb = std::sin(half_b);
  const float cc = std::cos(half_c), sc = std::sin(half_c);
  const Quat q{ca * cb * cc - sa * sb * sc, ca * sb * cc - sa * cb * sc,
               ca * cb * sc + sa * sb * cc, ca * sb * sc + sa * cb * cc};
  const float norm = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  if (norm < 0.001f) return Quat{};
  return Quat{q.w / norm, q.x / norm, q.y / norm, q.z / norm};
}

std::optional<Quat> ImuStreamDecoder::decode(std::span<const std::uint8_t> payload) {
  if (payload.size() < 12) return std::nullopt;
  if (payload.size() >= 36) {
    if (auto quaternion = unit_quaternion_at(payload, 20)) return quaternion;
  }
  const auto quaternion =
      payload.size() >= 16 ? unit_quaternion_at(payload, 0) : std::optional<Quat>();
  const auto euler = euler_at_start(payload);
  // The floats 1, 0, 0, 0 fit both forms: the identity at first, but a turn with a = 1 degree once
  // angles have been seen.
  if (quaternion && !(euler && seen_euler_)) return quaternion;
  // Set only by a payload that cannot be a quaternion, such as all zeros (norm 0) or one of 12 to
  // 15 bytes, and never cleared, so a decoder must not be shared between streams.
  if (euler && !quaternion) seen_euler_ = true;
  return euler;
}

}  // namespace ar_drivers::viture
