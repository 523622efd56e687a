#pragma once

// The VITURE glasses' HID protocol as bytes and values: the framed packets (CRC-16/XMODEM) of the
// interface pair with its IMU payloads, and the short packets (additive checksum) of the single
// interface with its serial-number and orientation reports. No I/O.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ar_drivers/glasses_event.h"

namespace ar_drivers::viture {

inline constexpr std::uint16_t kVendorId = 0x35CA;
// The product id that is also found by listing when the interface pair cannot be opened.
inline constexpr std::uint16_t kPro2ProductId = 0x1301;
// Reads of either form take at most this many bytes.
inline constexpr std::size_t kReportSize = 64;

// What every write sends: report number 0, then the packet, zero-filled to 64 bytes.
using OutputReport = std::array<std::uint8_t, kReportSize + 1>;

// CRC-16/XMODEM: polynomial 0x1021, initial value 0, no reflection, no final XOR.
std::uint16_t crc16_xmodem(std::span<const std::uint8_t> bytes);

namespace framed_id {
inline constexpr std::uint16_t kImuStream = 0x15;  // payload 1 = on, 0 = off
inline constexpr std::uint16_t kStartUp = 0x18;    // payload 1, once after the stream is on
}  // namespace framed_id

namespace short_id {
inline constexpr std::uint16_t kSerialRequest = 0x3002;
inline constexpr std::uint16_t kSerialReply = 0x5002;
inline constexpr std::uint16_t kImuStream = 0x0301;  // payload 01 02 = on, 00 00 = off
inline constexpr std::uint16_t kOrientation = 0x7308;
}  // namespace short_id

// A payload longer than a packet holds is cut: 46 bytes framed, 56 bytes short.
OutputReport framed_command(std::uint16_t command, std::span<const std::uint8_t> payload);
OutputReport short_command(std::uint16_t message, std::span<const std::uint8_t> payload);

// The payload of an acceptable framed packet: at least 18 bytes read, its length field L within
// 12..58 and L + 6 bytes present. The marker, CRC and command id are not checked.
std::optional<std::span<const std::uint8_t>> framed_payload(std::span<const std::uint8_t> read);

struct ShortPacket {
  std::uint16_t message = 0;
  std::span<const std::uint8_t> payload;
};
// An acceptable short packet: at least 8 bytes, the 0x0010 marker, the payload present and its
// checksum right.
std::optional<ShortPacket> parse_short_packet(std::span<const std::uint8_t> read);

// The trimmed serial text of a 0x5002 reply whose payload starts with 0; none for any other
// packet, a text that is not UTF-8, or one that is empty after trimming.
std::optional<std::string> serial_from_reply(const ShortPacket& packet);

// The (w, x, y, z) of a 0x7308 report with at least 24 payload bytes; none for other packets.
std::optional<Quat> orientation_from_report(const ShortPacket& packet);

// Rotation by Qz(-a) * Qx(-b) * Qy(c), for angles in degrees; normalised, or the identity when
// its norm is below 0.001.
Quat quaternion_from_euler_degrees(float a, float b, float c);

// Reads the IMU payloads of one stream from the interface pair, whose glasses send either Euler
// angles in degrees (big-endian f32 at 0, 4, 8) or a quaternion (big-endian f32 at 20..32 of a
// payload of 36 bytes or more, else at 0..12), mapped to (q0, q1, -q2, -q3).
//
// A unit quaternion (|q0| <= 1.05, norm squared within 0.85..1.15) at 20..32 is taken first.
// Four values at 0..12 that form a unit quaternion could also be three angles of about a degree;
// they are read as the quaternion until the stream has shown Euler angles (three finite angles
// within +-360 degrees that are no unit quaternion), and as angles from then on. Payloads under
// 12 bytes, and those that fit neither form, give none.
class ImuStreamDecoder {
 public:
  std::optional<Quat> decode(std::span<const std::uint8_t> payload);
  bool seen_euler() const { return seen_euler_; }

 private:
  bool seen_euler_ = false;
};

}  // namespace ar_drivers::viture
