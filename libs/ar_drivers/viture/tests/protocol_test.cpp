/*
 * Pins the byte layouts and decoding rules of both wire formats, the framed packets and the short
 * ones. Commands are compared byte for byte, and packets built by the simulator's helpers are then
 * cut or altered to find where the parsers stop accepting them. Serial numbers, orientation
 * reports and IMU payloads are checked one layer above, on payloads taken out of such packets. The
 * IMU decoder is the one part with memory: what it has seen earlier can change how it reads a
 * later payload.
 */
#include "viture/protocol.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "simulator.h"

namespace ar_drivers::viture {
namespace {

using testing::be_floats;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Compares component by component, so the sign counts: q and -q are the same rotation but do not
// pass as equal. The full-turn case below relies on this.
void expect_near(const Quat& actual, const Quat& expected) {
  EXPECT_NEAR(actual.w, expected.w, 1e-6f);
  EXPECT_NEAR(actual.x, expected.x, 1e-6f);
  EXPECT_NEAR(actual.y, expected.y, 1e-6f);
  EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

// 0x31C3 is the published check value of this CRC for the digits 1 to 9. The register starts at
// zero, which is why empty input and a lone zero byte both give 0.
TEST(VitureCrc, IsXmodem) {
  EXPECT_EQ(crc16_xmodem(bytes_of("123456789")), 0x31C3);
  EXPECT_EQ(crc16_xmodem({}), 0x0000);
  EXPECT_EQ(crc16_xmodem(Bytes{0x00}), 0x0000);
  EXPECT_EQ(crc16_xmodem(Bytes{0xFF}), 0x1EF0);
}

TEST(VitureFraming, FramedCommandLayout) {
  const OutputReport report = framed_command(framed_id::kImuStream, Bytes{1});
  Bytes expected(65, 0);
  expected[1] = 0xFF;
  expected[2] = 0xFE;
  // Indexes here are one higher than packet offsets, since index 0 holds the report number. The
  // length counts 12 bytes besides the payload.
  expected[5] = 13;     // L = 12 + 1
  expected[15] = 0x15;  // command id
  expected[19] = 1;     // payload
  // The CRC runs from the length field to the payload's end, which is L + 2 = 15 bytes, indexes 5
  // to 19. It must be computed after those bytes are filled in; its own two bytes lie before the
  // range and are stored low byte first.
  const std::uint16_t crc = crc16_xmodem(std::span(expected).subspan(5, 15));
  expected[3] = static_cast<std::uint8_t>(crc);
  expected[4] = static_cast<std::uint8_t>(crc >> 8);
  EXPECT_EQ(Bytes(report.begin(), report.end()), expected);
}

TEST(VitureFraming, ShortCommandLayout) {
  const OutputReport report = short_command(short_id::kImuStream, Bytes{0x01, 0x02});
  // After the report number come the marker 0x10 0x00, the message id 0x0301 low byte first, the
  // length 2, the checksum 3 (here 1 + 2) and the payload.
  const Bytes head = {0x00, 0x10, 0x00, 0x01, 0x03, 0x02, 0x00, 0x03, 0x00, 0x01, 0x02};
  EXPECT_EQ(Bytes(report.begin(), report.begin() + head.size()), head);
  EXPECT_TRUE(std::all_of(report.begin() + head.size(), report.end(), [](auto b) { return !b; }));
}

// An oversized payload is shortened to what a 64-byte packet can hold and not refused: 64 - 18 =
// 46 bytes after the framed header, 64 - 8 = 56 after the short one.
TEST(VitureFraming, LongPayloadsAreCut) {
  const Bytes long_payload(80, 0xAB);
  const Bytes framed = testing::framed_packet(framed_id::kStartUp, long_payload);
  EXPECT_EQ(framed_payload(framed)->size(), 46u);
  const Bytes shorter = testing::short_packet(short_id::kSerialReply, long_payload);
  EXPECT_EQ(parse_short_packet(shorter)->payload.size(), 56u);
}

TEST(VitureFraming, FramedPacketAcceptance) {
  const Bytes good = testing::framed_packet(0, Bytes(20, 7));
  // Rewrites the length and leaves the CRC as it was, so these cases turn on the length alone.
  const auto with_length = [&](std::uint16_t length) {
    Bytes packet = good;
    packet[4] = static_cast<std::uint8_t>(length);
    packet[5] = static_cast<std::uint8_t>(length >> 8);
    return packet;
  };
  struct Case {
    const char* what;
    Bytes read;
    std::optional<std::size_t> payload_size;
  };
  // The good packet has L = 32, a payload of 20 bytes that ends at 18 + 20 = 38; a read of 38
  // bytes is enough and 37 is not. L = 12 is an empty payload and 11 is impossible. L = 58 fills
  // the 64 bytes exactly, 59 would need one more.
  const std::vector<Case> cases = {
      {"whole packet", good, 20},
      {"cut to the payload's end", Bytes(good.begin(), good.begin() + 38), 20},
      {"one byte short", Bytes(good.begin(), good.begin() + 37), std::nullopt},
      {"header only", Bytes(good.begin(), good.begin() + 18), std::nullopt},
      {"under a header", Bytes(good.begin(), good.begin() + 17), std::nullopt},
      {"length 12", with_length(12), 0},
      {"length 11", with_length(11), std::nullopt},
      {"length 58", with_length(58), 46},
      {"length 59", with_length(59), std::nullopt},
      {"length 0xFFFF", with_length(0xFFFF), std::nullopt},
  };
  for (const Case& c : cases) {
    const auto payload = framed_payload(c.read);
    // Stops the test on a mismatch, so both optionals hold a value when they are dereferenced
    // below.
    ASSERT_EQ(payload.has_value(), c.payload_size.has_value()) << c.what;
    if (payload) {
      EXPECT_EQ(payload->size(), *c.payload_size) << c.what;
    }
  }
}

TEST(VitureFraming, ShortPacketAcceptance) {
  const Bytes good = testing::short_packet(0x1234, Bytes{1, 2, 3});
  const auto changed = [&](std::size_t at, std::uint8_t value) {
    Bytes packet = good;
    packet[at] = value;
    return packet;
  };
  EXPECT_EQ(parse_short_packet(good)->message, 0x1234);
  EXPECT_EQ(parse_short_packet(good)->payload.size(), 3u);
  // 11 bytes are the 8-byte header plus the 3 payload bytes, the shortest read that still holds
  // this packet.
  EXPECT_TRUE(parse_short_packet(Bytes(good.begin(), good.begin() + 11)));
  EXPECT_FALSE(parse_short_packet(Bytes(good.begin(), good.begin() + 10)));  // payload cut
  EXPECT_FALSE(parse_short_packet(Bytes(good.begin(), good.begin() + 7)));
  EXPECT_FALSE(parse_short_packet(changed(0, 0x11)));  // marker
  EXPECT_FALSE(parse_short_packet(changed(6, 7)));     // checksum
  EXPECT_FALSE(parse_short_packet(changed(8, 9)));     // payload no longer matches
  EXPECT_FALSE(parse_short_packet(changed(4, 200)));   // length past the read
}

TEST(VitureSerial, RepliesGiveTheTrimmedText) {
  const auto serial = [](const Bytes& payload, std::uint16_t id = short_id::kSerialReply) {
    const Bytes packet = testing::short_packet(id, payload);
    return serial_from_reply(*parse_short_packet(packet));
  };
  // Payload byte 0 must be 0 for the reply to count, as the case starting with 1 shows. The text
  // follows it, ends at the first NUL and loses its surrounding whitespace; if nothing is left
  // there is no serial number.
  Bytes padded = {0, ' ', 'V', 'T', '4', '2', '\n'};
  padded.resize(40, 0);
  EXPECT_EQ(serial(padded), "VT42");
  EXPECT_EQ(serial({0, 'A', 0, 'B'}), "A");  // cut at the first NUL
  EXPECT_EQ(serial({1, 'V', 'T'}), std::nullopt);
  EXPECT_EQ(serial({0, ' ', '\t', ' '}), std::nullopt);
  EXPECT_EQ(serial({0}), std::nullopt);
  EXPECT_EQ(serial({}), std::nullopt);
  EXPECT_EQ(serial({0, 'V', 0xFF, 'T'}), std::nullopt);  // not UTF-8
  EXPECT_EQ(serial({0, 'V', 'T'}, short_id::kOrientation), std::nullopt);
}

TEST(VitureOrientationReport, TakesOffsetsEightToTwenty) {
  // These values are exact in binary, so plain equality works. They do not form a unit quaternion,
  // which shows that the report's numbers are passed on without normalizing.
  const Bytes report = testing::orientation_report(Quat{0.5f, -0.5f, 0.25f, 1.0f});
  EXPECT_EQ(orientation_from_report(*parse_short_packet(report)), (Quat{0.5f, -0.5f, 0.25f, 1.0f}));
  // The fourth float occupies bytes 20 to 23, so a payload of 23 bytes is one short.
  const Bytes short_payload = testing::short_packet(short_id::kOrientation, Bytes(23, 0));
  EXPECT_EQ(orientation_from_report(*parse_short_packet(short_payload)), std::nullopt);
  const Bytes other = testing::short_packet(0x7309, Bytes(24, 0));
  EXPECT_EQ(orientation_from_report(*parse_short_packet(other)), std::nullopt);
}

TEST(VitureEuler, AnglesInDegrees) {
  // The sine and cosine of 45 degrees, the half angle of a 90-degree turn. At 360 degrees the half
  // angle is 180 and w becomes -1.
  const float h = std::sqrt(0.5f);
  struct Case {
    float a, b, c;
    Quat expected;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, {1, 0, 0, 0}},    {90, 0, 0, {h, 0, 0, -h}},  // -90 degrees about Z
      {0, 90, 0, {h, -h, 0, 0}},                              // -90 degrees about X
      {0, 0, 90, {h, 0, h, 0}},                               // +90 degrees about Y
      {360, 0, 0, {-1, 0, 0, 0}},                             // a full turn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << ", " << c.b << ", " << c.c);
    expect_near(quaternion_from_euler_degrees(c.a, c.b, c.c), c.expected);
  }
}

TEST(VitureImuPayload, FormsAndRejections) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float h = std::sqrt(0.5f);
  struct Case {
    const char* what;
    Bytes payload;
    std::optional<Quat> expected;
  };
  // Five floats fill the first 20 bytes, so the quaternion starts at the sixth value. The decoded
  // y has the opposite sign of the one sent: h, 0, h, 0 comes out as h, 0, -h, 0.
  Bytes long_quaternion = be_floats({500, 1, 2, 3, 4, 1, 0, 0, 0});
  Bytes zeros_then_quaternion = be_floats({0, 0, 0, 0, 0, h, 0, h, 0});
  Bytes euler_with_tail = be_floats({90, 0, 0, 7, 8});
  const std::vector<Case> cases = {
      {"under 12 bytes", Bytes(11, 0), std::nullopt},
      {"euler angles", be_floats({90, 0, 0}), Quat{h, 0, 0, -h}},
      {"euler angles with more values", euler_with_tail, Quat{h, 0, 0, -h}},
      {"quaternion after a value out of range", long_quaternion, Quat{1, 0, 0, 0}},
      {"quaternion whatever the first values", zeros_then_quaternion, Quat{h, 0, -h, 0}},
      {"short quaternion", be_floats({0, h, h, 0}), Quat{0, h, -h, 0}},
      {"angle out of range", be_floats({361, 0, 0, 0}), std::nullopt},
      {"NaN angle", be_floats({nan, 0, 0}), std::nullopt},
      {"NaN angle with a quaternion after it", be_floats({nan, 0, 0, 1}), std::nullopt},
      {"NaN angle, unit quaternion at 20", be_floats({nan, 0, 0, 0, 0, 0, 1, 0, 0}),
       Quat{0, 1, 0, 0}},
      {"not a unit quaternion", be_floats({500, 0, 0, 0, 0, 0.5f, 0, 0, 0}), std::nullopt},
      {"first value above 1.05", be_floats({400, 0, 0, 0, 0, 1.06f, 0, 0, 0}), std::nullopt},
  };
  for (const Case& c : cases) {
    // A fresh decoder for each case, because one that has already seen Euler angles may read the
    // next payload differently.
    ImuStreamDecoder decoder;
    const auto decoded = decoder.decode(c.payload);
    ASSERT_EQ(decoded.has_value(), c.expected.has_value()) << c.what;
    if (decoded) {
      SCOPED_TRACE(c.what);
      expect_near(*decoded, *c.expected);
    }
  }
}

TEST(VitureImuPayload, SmallAnglesOfAnEulerStreamStayAngles) {
  // The squares add up to 0.36 + 0.36 + 0.25 = 0.97, near enough to 1 to pass as a quaternion, yet
  // the first three values are also plausible small angles.
  const Bytes ambiguous = be_floats({0.6f, 0.6f, 0.5f, 0.0f});  // also a unit quaternion
  ImuStreamDecoder quaternion_stream;
  expect_near(*quaternion_stream.decode(ambiguous), Quat{0.6f, 0.6f, -0.5f, 0.0f});
  EXPECT_FALSE(quaternion_stream.seen_euler());

  ImuStreamDecoder euler_stream;
  // 20 and 5 cannot belong to a unit quaternion, so this payload settles that the stream carries
  // angles. The same ambiguous bytes are then read as 0.6, 0.6 and 0.5 degrees.
  ASSERT_TRUE(euler_stream.decode(be_floats({20, 5, 0, 0})));
  EXPECT_TRUE(euler_stream.seen_euler());
  expect_near(*euler_stream.decode(ambiguous), quaternion_from_euler_degrees(0.6f, 0.6f, 0.5f));
}

}  // namespace
}  // namespace ar_drivers::viture
