/*
 * Checks the protocol functions on plain bytes, with no driver or device involved. Frames built by
 * encode_nreal_packet are compared with a checksum taken from zlib, so an error in the project's
 * own CRC cannot hide itself. Most other tests walk a table of inputs and expected results. Where
 * a function can give a value, nothing or an error, the table holds a variant: an optional for the
 * first two and the error text for the third.
 */
#include <zlib.h>

#include <gtest/gtest.h>

#include "nreal_light/protocol.h"
#include "nreal_light/tests/simulator.h"

namespace ar_drivers::nreal_light {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

std::string zlib_crc_hex(std::span<const std::uint8_t> bytes) {
  // The inner call with Z_NULL returns zlib's initial value, and the leading :: selects the
  // library's function. "%8lx" then pads with spaces, as the frame does.
  const auto crc = ::crc32(::crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size()));
  char text[16];
  std::snprintf(text, sizeof text, "%8lx", static_cast<unsigned long>(crc));
  return text;
}

TEST(NrealFrameTest, HeartbeatFrameBytes) {
  const auto frame = encode_nreal_packet(0x40, 'K', bytes("x")).value();
  // Ten bytes here, so the checksum fills 10 to 17, the tail 18 and 19, and the rest must be zero.
  // The checksum is taken over exactly these ten bytes, start byte included.
  const Bytes head = {0x02, ':', 0x40, ':', 'K', ':', 'x', ':', '0', ':'};
  EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 10), head);
  EXPECT_EQ(std::string(frame.begin() + 10, frame.begin() + 18), zlib_crc_hex(head));
  EXPECT_EQ(Bytes(frame.begin() + 18, frame.begin() + 20), (Bytes{':', 0x03}));
  EXPECT_TRUE(std::all_of(frame.begin() + 20, frame.end(), [](auto b) { return b == 0; }));
}

TEST(NrealFrameTest, ChecksumIsRightAlignedWithSpaces) {
  // Some data whose CRC has a leading zero digit.
  for (int i = 0;; ++i) {
    const std::string data = std::to_string(i);
    const auto frame = encode_nreal_packet('1', '3', bytes(data)).value();
    // Six bytes of head and three of zero field surround the data, hence 9.
    const std::size_t crc_at = 9 + data.size();
    const std::string expected = zlib_crc_hex(std::span(frame).first(crc_at));
    ASSERT_EQ(std::string(frame.begin() + crc_at, frame.begin() + crc_at + 8), expected);
    if (expected[0] == ' ') break;
  }
}

TEST(NrealFrameTest, DataUpToFortyFiveBytes) {
  // 6 + 45 + 3 + 8 + 2 = 64, so the end marker lands on the last byte and no padding is left.
  const auto full = encode_nreal_packet('1', '3', Bytes(45, 'd'));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->back(), 0x03);
  EXPECT_FALSE(encode_nreal_packet('1', '3', Bytes(46, 'd')));
}

TEST(NrealFrameTest, DecodesTheFieldsBeforeTheEndMarker) {
  struct Case {
    Bytes frame;
    std::optional<NrealPacket> packet;
  };
  // The cases pin down how loose decoding is: data stops at a colon, bytes after the end marker
  // are ignored, and "55" counts as '5'. In "5::UP" the command field is empty, so the third colon
  // is read as the command. Colons behind the end marker do not count towards the three that are
  // required.
  const Case cases[] = {
      {testing::frame('4', '3', "1"), NrealPacket{'4', '3', bytes("1")}},
      {testing::frame('5', 'L', ""), NrealPacket{'5', 'L', {}}},
      {bytes("\x02:5:K:UP\x03"), NrealPacket{'5', 'K', bytes("UP")}},
      {bytes("\x02:5:K:UP:junk\x03:"), NrealPacket{'5', 'K', bytes("UP")}},
      {bytes("\x02:55:K:UP\x03"), NrealPacket{'5', 'K', bytes("UP")}},
      {bytes("\x02:5::UP\x03"), NrealPacket{'5', ':', bytes("UP")}},
      {bytes("\x02::K:UP\x03"), std::nullopt},  // no category
      {bytes("\x02:5:K\x03:UP"), std::nullopt},
      {bytes("\x02:5:K:UP"), std::nullopt},      // no end marker
      {bytes("\x01:5:K:UP\x03"), std::nullopt},  // no start
      {bytes("\x02\x03"), std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode_nreal_packet(c.frame), c.packet) << json::debug_text(c.frame);
  }
}

TEST(NrealFrameTest, RepliesAnswerTheNextCategory) {
  EXPECT_TRUE(is_reply_to({'4', '3', {}}, '3', '3'));
  EXPECT_FALSE(is_reply_to({'3', '3', {}}, '3', '3'));
  EXPECT_FALSE(is_reply_to({'4', 'C', {}}, '3', '3'));
  // 0x40 + 1 is 0x41, which is 'A'.
  EXPECT_TRUE(is_reply_to({'A', '3', {}}, 0x40, '3'));
}

TEST(NrealReportTest, EventsOfTheMcuReports) {
  using namespace glasses_event;
  struct Case {
    NrealPacket packet;
    std::variant<std::optional<GlassesEvent>, std::string> expected;
  };
  const std::optional<GlassesEvent> none;
  // Key and proximity data must match in full, so "UPX" is nothing rather than UP. For the light
  // level the value decides, not the length: seven characters of "000FFFF" pass, five of "10000"
  // do not. A signal is accepted with any data. The last case has a known command but a category
  // other than '5', so it is no report.
  const Case cases[] = {
      {{'5', 'K', bytes("UP")}, GlassesEvent(Key{0})},
      {{'5', 'K', bytes("DN")}, GlassesEvent(Key{1})},
      {{'5', 'K', bytes("UPX")}, none},
      {{'5', 'P', bytes("near")}, GlassesEvent(ProximityNear{})},
      {{'5', 'P', bytes("away")}, GlassesEvent(ProximityFar{})},
      {{'5', 'P', bytes("far")}, none},
      {{'5', 'L', bytes("1F")}, GlassesEvent(AmbientLight{31})},
      {{'5', 'L', bytes("+ff")}, GlassesEvent(AmbientLight{255})},
      {{'5', 'L', bytes("000FFFF")}, GlassesEvent(AmbientLight{0xFFFF})},
      {{'5', 'L', bytes("10000")}, "Invalid number in ambient light msg"},
      {{'5', 'L', bytes("")}, "Invalid number in ambient light msg"},
      {{'5', 'L', bytes("+")}, "Invalid number in ambient light msg"},
      {{'5', 'L', bytes("-1")}, "Invalid number in ambient light msg"},
      {{'5', 'L', bytes("1g")}, "Invalid number in ambient light msg"},
      {{'5', 'L', Bytes{0xFF, '1'}}, "Invalid utf-8 in ambient light msg"},
      {{'5', 'S', bytes("anything")}, GlassesEvent(Signal{})},
      {{'5', 'Z', bytes("UP")}, none},
      {{'4', 'K', bytes("UP")}, none},
  };
  for (const Case& c : cases) {
    const auto event = report_event(c.packet);
    // Which alternative the case holds decides whether a result or an error is expected.
    if (const auto* expected = std::get_if<std::optional<GlassesEvent>>(&c.expected)) {
      ASSERT_TRUE(event) << json::debug_text(c.packet.data);
      EXPECT_EQ(*event, *expected) << json::debug_text(c.packet.data);
    } else {
      ASSERT_FALSE(event) << json::debug_text(c.packet.data);
      EXPECT_EQ(event.error().text(), std::get<std::string>(c.expected));
    }
  }
}

TEST(NrealImuTest, CommandsAndReplies) {
  EXPECT_EQ(imu_command(0x19, 0x01), (ImuCommand{0x02, 0x19, 0x01, 0, 0, 0, 0}));
  EXPECT_TRUE(is_imu_reply(Bytes{0x02}));
  EXPECT_FALSE(is_imu_reply(Bytes{0x01, 0x02}));
  EXPECT_FALSE(is_imu_reply(Bytes{}));
}

TEST(NrealConfigTest, PiecesAreBoundedByTheirReport) {
  // The length byte says 3, so the trailing 'd' is not part of the piece.
  const Bytes piece = {0x02, 0x01, 0x03, 'a', 'b', 'c', 'd'};
  const auto taken = config_piece(piece).value().value();
  EXPECT_EQ(Bytes(taken.begin(), taken.end()), bytes("abc"));
  EXPECT_EQ(config_piece(Bytes{0x02, 0x01, 0x00}).value().value().size(), 0u);
  EXPECT_EQ(config_piece(Bytes{0x02, 0x00, 0x03, 'a'}).value(), std::nullopt);
  // One byte is too short to hold the 01 mark and reads as the end, whereas 02 01 has the mark but
  // no length and is an error.
  EXPECT_EQ(config_piece(Bytes{0x02}).value(), std::nullopt);
  const std::string too_long = "Invalid glasses config (piece longer than its report)";
  EXPECT_EQ(config_piece(Bytes{0x02, 0x01, 0x04, 'a', 'b', 'c'}).error().text(), too_long);
  EXPECT_EQ(config_piece(Bytes{0x02, 0x01}).error().text(), too_long);
  // With 128 bytes, 125 remain after the three header bytes: a length of 125 just fits and 126 is
  // one too many.
  Bytes full(128, 'x');
  full[1] = 0x01;
  full[2] = 125;
  EXPECT_EQ(config_piece(full).value()->size(), 125u);
  full[2] = 126;
  EXPECT_FALSE(config_piece(full));
}

Bytes blob_of(std::initializer_list<std::string_view> parts, std::size_t header = 40) {
  // The filler C3 is not valid UTF-8, so a document found behind it shows that the header is left
  // out of the encoding check.
  Bytes blob(header, 0xC3);
  for (const auto part : parts)
    blob.insert(blob.end(), part.begin(), part.end());
  return blob;
}

TEST(NrealConfigTest, TheLastDocumentInTheBlobCounts) {
  const std::string first = R"({"IMU":{"device_1":{"gyro_bias":[1,2,3]}}})";
  const std::string second = R"({"IMU":{"device_1":{"gyro_bias":[4,5,6]}}})";
  struct Case {
    Bytes blob;
    std::variant<std::optional<xreal_air::ImuBiases>, std::string> expected;
  };
  const std::optional<xreal_air::ImuBiases> none;
  // With a header of 39 the start token begins at position 39, and the search from 40 sees only
  // its second half. The two-byte blob guards the unsigned size - 4. FF placed after the end token
  // still fails, as the check runs to the end of the blob. The documents name only a gyro bias,
  // and the accelerometer bias stays zero.
  const Case cases[] = {
      {blob_of({"\n\n", first, "\n\n"}), xreal_air::ImuBiases{{}, {1, 2, 3}}},
      {blob_of({"\n\n", first, "\n\n", "\n\n", second, "\n\n"}),
       xreal_air::ImuBiases{{}, {4, 5, 6}}},
      {blob_of({"\n\n", first, "\n\n"}, 39), none},  // starts before position 40
      {blob_of({}), none},
      {Bytes{0x0A, 0x0A}, none},
      {blob_of({"\n\n", first}), "Invalid glasses config format (no end token)"},
      {blob_of({"\n\n", first, "\n\n\xFF"}), "Invalid glasses config (not utf-8)"},
      {blob_of({"\n\n{\"IMU\":\n\n"}), "Invalid glasses config format (JSON parse error)"},
  };
  for (const Case& c : cases) {
    const auto found = config_in_blob(c.blob);
    if (const auto* expected = std::get_if<std::optional<xreal_air::ImuBiases>>(&c.expected)) {
      ASSERT_TRUE(found) << found.error().text();
      // Both sides must agree on whether there is a value before either is dereferenced below.
      EXPECT_EQ(found->has_value(), expected->has_value());
      if (*found && *expected) {
        EXPECT_EQ((*found)->biases, **expected);
      }
    } else {
      ASSERT_FALSE(found);
      EXPECT_EQ(found.error().text(), std::get<std::string>(c.expected));
    }
  }
}

TEST(NrealSampleTest, BiasRemovedInDeviceAxesThenYAndZNegated) {
  testing::RawSample raw;
  raw.timestamp_ns = 7'000'999;
  // Three axis values, a multiplier and a divisor: x is 1000 × 2 / 1000 = 2 before the unit is
  // applied. The signs are mixed so that a missing or doubled negation shows.
  raw.gyro = {{1000, -2000, 3000}, 2, 1000};
  raw.accel = {{100, 200, -300}, 1, 100};
  const xreal_air::ImuBiases biases{{0.5f, 1.5f, 2.5f}, {0.25f, 0.5f, 0.75f}};
  const auto sample = nreal_light::decode_sample(testing::sample_report(raw), biases).value();
  // 7,000,999 / 1000 is cut to 7000, not rounded to 7001.
  EXPECT_EQ(sample.timestamp_us, 7000u);
  const float d = 0.017453292f;
  // The comparison is exact, so these expressions multiply and divide in the same order as the
  // code under test; another order could differ in the last bit.
  EXPECT_EQ(sample.gyroscope.x, 1000.f * 2 / 1000 * d - 0.25f);
  EXPECT_EQ(sample.gyroscope.y, -(-2000.f * 2 / 1000 * d) + 0.5f);
  EXPECT_EQ(sample.gyroscope.z, -(3000.f * 2 / 1000 * d) + 0.75f);
  EXPECT_EQ(sample.accelerometer.x, 100.f / 100 * 9.81f - 0.5f);
  // 200 / 100 × 9.81 = 19.62, negated and with 1.5 added, is about -18.12.
  EXPECT_EQ(sample.accelerometer.y, -(200.f / 100 * 9.81f) + 1.5f);
  EXPECT_EQ(sample.accelerometer.z, -(-300.f / 100 * 9.81f) + 2.5f);
  const Bytes report = testing::sample_report(raw);
  // One byte short of the required 100.
  EXPECT_EQ(nreal_light::decode_sample(Bytes(report.begin(), report.begin() + 99), {}).error(),
            NotASample::Truncated);
  // Also too short, but the first byte is tested before the size, so it counts as another report
  // rather than a truncated sample.
  EXPECT_EQ(nreal_light::decode_sample(Bytes{0x02, 0x01}, {}).error(), NotASample::OtherReport);
}

TEST(NrealDisplayModeTest, CodesReadBackAsTheModeWritten) {
  EXPECT_EQ(display_mode_from_data(bytes("1")), DisplayMode::Normal);
  // Only the first byte of the data decides.
  EXPECT_EQ(display_mode_from_data(bytes("2x")), DisplayMode::HalfSBS);
  EXPECT_EQ(display_mode_from_data(bytes("3")), DisplayMode::Stereo);
  EXPECT_EQ(display_mode_from_data(bytes("4")), DisplayMode::StereoHighRefreshRate);
  EXPECT_EQ(display_mode_from_data(bytes("5")).error().text(), "Unknown display mode");
  EXPECT_EQ(display_mode_from_data({}).error().text(), "Unknown display mode");
  EXPECT_EQ(display_mode_code(DisplayMode::StereoHighRefreshRate), '4');
  for (const auto mode : {DisplayMode::NormalHighRefreshRate, DisplayMode::UltraWide,
                          DisplayMode::UltraWideHighRefreshRate}) {
    EXPECT_EQ(display_mode_code(mode).error().text(), "Display mode not supported");
  }
  // Walks the whole enum, so a mode added to the code table is covered without a change here.
  // Modes without a code are skipped.
  for (std::size_t m = 0; m < json::Describe<DisplayMode>::variants.size(); ++m) {
    const auto mode = static_cast<DisplayMode>(m);
    if (const auto code = display_mode_code(mode)) {
      EXPECT_EQ(display_mode_from_data(Bytes{*code}), mode) << json::debug_text(mode);
    }
  }
}

}  // namespace
}  // namespace ar_drivers::nreal_light
