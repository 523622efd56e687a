/*
 * Pins the byte layouts of the XREAL Air protocol helpers against hand-computed values, without a
 * device. Command packets are checked for header, length and checksum, and replies for how their
 * length field bounds the payload. Sample reports, display modes, serials and configuration text
 * are then decoded from literal bytes. Replies have no report number in front, so their offsets
 * are one lower than those of the matching command. Several tests take well-formed reports from
 * the simulator's builders and then cut or alter them.
 */
#include <zlib.h>

#include <gtest/gtest.h>

#include "xreal_air/imu_config.h"
#include "xreal_air/protocol.h"
#include "xreal_air/tests/simulator.h"

namespace ar_drivers::xreal_air {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The expected checksum is computed here through zlib instead of being taken from the packet under
// test. The inner call with Z_NULL returns zlib's starting value, which the outer call continues
// over the bytes.
std::uint32_t zlib_crc(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint32_t>(
      ::crc32(::crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

// Reads four bytes, low byte first; the caller must make sure that at + 3 is in range. The top
// byte is widened to unsigned before its shift because a plain byte promotes to int, where 0x80 <<
// 24 would not fit.
std::uint32_t u32_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// The length at bytes 6 and 7 counts itself, the command byte and the payload: 2 + 1 + 1 = 4 here.
// The checksum covers exactly those 4 bytes, so neither the header nor the zero padding enters it.
TEST(XrealAirPacketTest, ImuCommandLayout) {
  const Bytes payload = {0x01};
  const auto report = imu_command(0x19, payload).value();
  EXPECT_EQ(report[0], 0x00);  // report number
  EXPECT_EQ(report[1], 0xAA);
  EXPECT_EQ(u32_at(report, 2), zlib_crc(std::span(report).subspan(6, 4)));
  EXPECT_EQ((Bytes{report[6], report[7], report[8], report[9]}), (Bytes{0x04, 0x00, 0x19, 0x01}));
  EXPECT_TRUE(std::all_of(report.begin() + 10, report.end(), [](auto b) { return b == 0; }));
  // The limit is inclusive: a payload of kMaxImuPayload bytes still builds, and one byte more is
  // refused instead of being cut short.
  EXPECT_TRUE(imu_command(0x15, Bytes(kMaxImuPayload, 7)));
  EXPECT_FALSE(imu_command(0x15, Bytes(kMaxImuPayload + 1, 7)));
}

// The MCU packet has a longer header than the IMU one. Its length counts 17 bytes before the
// payload, so five characters give 22, and the checksum runs over the same 22 bytes starting at 6.
TEST(XrealAirPacketTest, McuCommandLayout) {
  const Bytes payload = {'3', '.', '1', '.', '1'};
  const auto report = mcu_command(0x31, payload).value();
  EXPECT_EQ(report[1], 0xFD);
  EXPECT_EQ(u32_at(report, 2), zlib_crc(std::span(report).subspan(6, 22)));
  // Counted from the start of the report, the length sits at 6, the command at 16 and 17, low byte
  // first, and the payload starts at 23.
  const Bytes fields(report.begin() + 6, report.begin() + 28);
  EXPECT_EQ(fields, (Bytes{22,  0,   0x37, 0x13, 0,  0, 0, 0, 0, 0, 0x31, 0x00, 0, 0, 0, 0, 0,  //
                           '3', '.', '1',  '.',  '1'}));
  EXPECT_TRUE(std::all_of(report.begin() + 28, report.end(), [](auto b) { return b == 0; }));
  EXPECT_TRUE(mcu_command(0x08, Bytes(kMaxMcuPayload, 1)));
  EXPECT_FALSE(mcu_command(0x08, Bytes(kMaxMcuPayload + 1, 1)));
}

// A 64-byte reply with the given magic and length field, payload bytes counting from 1.
Bytes reply_with_length(std::uint8_t magic, std::uint16_t length) {
  // From offset 7 on, each byte holds its own offset, so a test can tell from a payload's values
  // where in the report it was cut out. The checksum field stays zero, which means the replies
  // accepted below are accepted without a matching checksum.
  Bytes report(64, 0);
  report[0] = magic;
  report[5] = static_cast<std::uint8_t>(length);
  report[6] = static_cast<std::uint8_t>(length >> 8);
  for (std::size_t i = 7; i < 64; ++i)
    report[i] = static_cast<std::uint8_t>(i);
  return report;
}

// An IMU reply has its length at 5, the command at 7 and the payload from 8. A length of 3 is
// therefore the smallest valid one and gives no payload, while 59 reaches exactly to byte 64 and
// gives 56 payload bytes. A length of 60 would run one byte past the report.
TEST(XrealAirPacketTest, ImuRepliesAreBoundedByTheirLengthAndReport) {
  struct Case {
    Bytes report;
    std::optional<std::size_t> payload_size;
  };
  // The length has to fit the bytes really received, not the nominal 64: 5 + 20 = 25 is more than
  // the 24 left here.
  Bytes short_report = reply_with_length(0xAA, 20);
  short_report.resize(24);
  const Case cases[] = {
      {reply_with_length(0xAA, 3), 0},
      {reply_with_length(0xAA, 59), 56},
      {reply_with_length(0xAA, 60), {}},
      {reply_with_length(0xAA, 2), {}},
      {reply_with_length(0xFD, 10), {}},
      {testing::sample_report({}), {}},
      {short_report, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    const auto payload = imu_reply_payload(c.report);
    // ASSERT ends the test on a mismatch, so the expected size is not dereferenced below when the
    // table has none.
    ASSERT_EQ(payload.has_value(), c.payload_size.has_value()) << c.report.size();
    if (payload) {
      EXPECT_EQ(payload->size(), *c.payload_size);
      if (!payload->empty()) {
        // The first payload byte must be the one at offset 8, which holds the value 8.
        EXPECT_EQ((*payload)[0], 8);
      }
    }
  }
}

// The length of an MCU reply counts 17 bytes before the payload, so 16 is too short and 17 means
// an empty payload. As with the IMU, 60 would end past byte 64. A wrong magic and a report of one
// byte are refused too.
TEST(XrealAirPacketTest, McuRepliesOutsideTheirPacketAreMalformed) {
  EXPECT_FALSE(mcu_reply(reply_with_length(0xFD, 16)));
  EXPECT_FALSE(mcu_reply(reply_with_length(0xFD, 60)));
  EXPECT_FALSE(mcu_reply(reply_with_length(0xAA, 20)));
  EXPECT_FALSE(mcu_reply(Bytes{0xFD}));
  const Bytes shortest = reply_with_length(0xFD, 17);
  const auto empty = mcu_reply(shortest).value();
  // The command is read from offsets 15 and 16, low byte first, and those bytes hold their own
  // offsets.
  EXPECT_EQ(empty.command, 15 | 16 << 8);
  EXPECT_TRUE(empty.payload.empty());
  const Bytes longest = reply_with_length(0xFD, 59);
  const auto full = mcu_reply(longest).value();
  // 59 - 17 = 42 bytes, from offset 22 up to the last byte of the report, whose value is 63.
  EXPECT_EQ(full.payload.size(), 42u);
  EXPECT_EQ(full.payload.back(), 63);
  const Bytes serial = {0x00, 'A', 'B'};
  // Round trip: a packet from the command builder, stripped of its report number, has to parse
  // back to the same command and payload.
  const Bytes serial_reply = testing::mcu_reply(0x15, serial);
  const auto built = mcu_reply(serial_reply).value();
  EXPECT_EQ(built.command, 0x15);
  EXPECT_EQ(Bytes(built.payload.begin(), built.payload.end()), serial);
}

// One second is 1,000,000,000 ns, or 0x3B9ACA00, which gives the bytes 00 CA 9A 3B and four zeros.
// A time before the epoch becomes zero instead of wrapping round to a huge unsigned value.
TEST(XrealAirPacketTest, TimeSyncIsUnixNanosecondsLittleEndian) {
  const auto one_second = std::chrono::system_clock::time_point(std::chrono::seconds(1));
  EXPECT_EQ(time_sync_payload(one_second), (std::array<std::uint8_t, 8>{0x00, 0xCA, 0x9A, 0x3B}));
  const auto before_epoch = std::chrono::system_clock::time_point(std::chrono::seconds(-5));
  EXPECT_EQ(time_sync_payload(before_epoch), (std::array<std::uint8_t, 8>{}));
}

// The order of the steps is part of the contract, not just the set of commands. The step at index
// 2, command 0x12, is also checked for its four-byte payload.
TEST(XrealAirPacketTest, XbxStartupOrder) {
  std::vector<std::uint16_t> ids;
  for (const auto& step : xbx_startup_commands())
    ids.push_back(step.command);
  EXPECT_EQ(ids, (std::vector<std::uint16_t>{0x26, 0x57, 0x12, 0x02, 0x34, 0x35, 0x31}));
  EXPECT_EQ(
      Bytes(xbx_startup_commands()[2].payload.begin(), xbx_startup_commands()[2].payload.end()),
      (Bytes{1, 0, 0, 0}));
}

// The interface numbers do not follow from the dialect: Air2Ultra is not an XBX model, yet it uses
// 2 and 8 where the other non-XBX models here use 3 and 4.
TEST(XrealAirModelTest, InterfacesAndDialects) {
  struct Case {
    XrealAirModel model;
    std::int32_t imu, mcu;
    bool xbx;
  };
  const Case cases[] = {
      {XrealAirModel::Air, 3, 4, false},     {XrealAirModel::Air2, 3, 4, false},
      {XrealAirModel::Air2Pro, 3, 4, false}, {XrealAirModel::Air2Ultra, 2, 8, false},
      {XrealAirModel::XbxA01, 1, 0, true},   {XrealAirModel::XbxA01Plus, 1, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(interface_number(c.model, Endpoint::Imu), c.imu);
    EXPECT_EQ(interface_number(c.model, Endpoint::Mcu), c.mcu);
    EXPECT_EQ(is_xbx(c.model), c.xbx);
  }
  EXPECT_EQ(endpoint_name(Endpoint::Imu), "Imu");
  EXPECT_EQ(endpoint_name(Endpoint::Mcu), "Mcu");
}

// Each axis is raw * multiplier / divisor, converted to radians (gyroscope) or m/s²
// (accelerometer), plus its bias. The y axis takes the third bias and z the second. For example,
// accelerometer y is 500 * 2 / 1000 * 9.81 + 2.5, about 12.31.
TEST(XrealAirSampleTest, ScalesAndAddsBiasesInTheGlassesOrder) {
  testing::RawSample raw;
  // Nanoseconds are cut down to whole microseconds, not rounded: 1999 gives 1.
  raw.timestamp_ns = 1999;
  // 0x7FFFFF and -0x800000 are the ends of the signed 24-bit range, so they show that the sign is
  // extended correctly.
  raw.gyro = {{1000, -2000, 0x7FFFFF}, 10, 0};  // divisor 0 stands for 10000
  raw.accel = {{-0x800000, 500, 0}, 2, 1000};
  const ImuBiases biases{{0.5f, 1.5f, 2.5f}, {1, 2, 3}};
  const auto sample = decode_sample(testing::sample_report(raw), biases).value();
  EXPECT_EQ(sample.timestamp_us, 1u);
  // The comparisons below are exact, so these helpers must keep the same order of float operations
  // as the decoder; regrouping the factors could change the last bit.
  const auto gyro = [](float raw, float multiplier, float divisor) {
    return raw * multiplier / divisor * 0.017453292f;
  };
  const auto accel = [](float raw, float multiplier, float divisor) {
    return raw * multiplier / divisor * 9.81f;
  };
  EXPECT_EQ(sample.gyroscope.x, gyro(1000, 10, 10000) + 1);
  EXPECT_EQ(sample.gyroscope.y, gyro(-2000, 10, 10000) + 3);
  EXPECT_EQ(sample.gyroscope.z, gyro(0x7FFFFF, 10, 10000) + 2);
  EXPECT_EQ(sample.accelerometer.x, accel(-0x800000, 2, 1000) + 0.5f);
  EXPECT_EQ(sample.accelerometer.y, accel(500, 2, 1000) + 2.5f);
  EXPECT_EQ(sample.accelerometer.z, 1.5f);
  EXPECT_EQ(sample.position, std::nullopt);
}

// The last accelerometer byte is at offset 41, so 42 bytes are enough and 41 are not. The kind of
// report is judged before its length: the single byte 0x01 counts as another report, not as a
// truncated sample.
TEST(XrealAirSampleTest, OtherAndTruncatedReports) {
  Bytes report = testing::sample_report({});
  EXPECT_TRUE(decode_sample(report, {}));
  EXPECT_EQ(decode_sample(Bytes(report.begin(), report.begin() + 41), {}).error(),
            NotASample::Truncated);
  EXPECT_TRUE(decode_sample(Bytes(report.begin(), report.begin() + 42), {}));
  report[1] = 0x03;
  EXPECT_EQ(decode_sample(report, {}).error(), NotASample::OtherReport);
  EXPECT_EQ(decode_sample(Bytes{0x01}, {}).error(), NotASample::OtherReport);
}

// One model stands for each dialect in the display mode tests.
constexpr XrealAirModel kPlain = XrealAirModel::Air2Pro;
constexpr XrealAirModel kXbx = XrealAirModel::XbxA01;

// Plain replies carry the code in their second byte and may be longer. XBX replies need five
// bytes, and the first counts only when the rest are zero: {3, 0, ...} is Stereo but {3, 1, ...}
// is Normal. Several codes can read as one mode, as 1 and 5 both do for Normal.
TEST(XrealAirDisplayModeTest, RepliesOfBothDialects) {
  struct Case {
    XrealAirModel model;
    Bytes reply;
    std::variant<DisplayMode, std::string> expected;
  };
  const Case cases[] = {
      {kPlain, {0x00, 0x01}, DisplayMode::Normal},
      {kPlain, {0x00, 0x04}, DisplayMode::NormalHighRefreshRate},
      {kPlain, {0x00, 0x05}, DisplayMode::Normal},
      {kPlain, {0x00, 0x08}, DisplayMode::HalfSBS},
      {kPlain, {0x00, 0x09}, DisplayMode::StereoHighRefreshRate},  // what 9 sets
      {kPlain, {0x00, 0x0A, 0x07}, DisplayMode::NormalHighRefreshRate},
      {kPlain, {0x00, 0x02}, "Unknown display mode"},
      {kPlain, {0x00}, "Invalid display mode response"},
      {kXbx, {3, 0, 0, 0, 0}, DisplayMode::Stereo},
      {kXbx, {0, 3, 0, 0, 0}, DisplayMode::Stereo},
      {kXbx, {3, 1, 0, 0, 0}, DisplayMode::Normal},
      {kXbx, {4, 0, 0, 0, 0}, DisplayMode::StereoHighRefreshRate},
      {kXbx, {17, 0, 0, 0, 0}, DisplayMode::NormalHighRefreshRate},
      {kXbx, {0, 0, 0, 0, 0}, "Unknown display mode"},
      {kXbx, {1, 0, 1, 0, 0}, "Unknown display mode"},
      {kXbx, {8, 0, 0, 0, 0}, "Unknown display mode"},
      {kXbx, {1, 0, 0, 0}, "Invalid XBX display mode response"},
  };
  for (const Case& c : cases) {
    const auto mode = display_mode_from_reply(c.model, c.reply);
    if (const auto* expected = std::get_if<DisplayMode>(&c.expected)) {
      EXPECT_EQ(mode, *expected) << json::debug_text(c.reply);
    } else {
      // ASSERT stops the test before error() is called on a result that holds a mode.
      ASSERT_FALSE(mode) << json::debug_text(c.reply);
      EXPECT_EQ(mode.error().text(), std::get<std::string>(c.expected));
    }
  }
}

// A mode that the dialect lacks has no code: HalfSBS exists only on the plain side of these
// checks. The payload width differs as well, one byte for plain and four, low byte first, for XBX.
TEST(XrealAirDisplayModeTest, CodesWritten) {
  EXPECT_EQ(display_mode_code(kPlain, DisplayMode::StereoHighRefreshRate), 9);
  EXPECT_EQ(display_mode_code(kXbx, DisplayMode::StereoHighRefreshRate), 4);
  EXPECT_EQ(display_mode_code(kPlain, DisplayMode::NormalHighRefreshRate), 11);
  EXPECT_EQ(display_mode_code(kPlain, DisplayMode::HalfSBS), 8);
  EXPECT_EQ(display_mode_code(kXbx, DisplayMode::HalfSBS), std::nullopt);
  EXPECT_EQ(display_mode_code(kPlain, DisplayMode::UltraWide), std::nullopt);
  EXPECT_EQ(display_mode_code(kXbx, DisplayMode::UltraWideHighRefreshRate), std::nullopt);
  EXPECT_EQ(display_mode_payload(kPlain, 9), Bytes{9});
  EXPECT_EQ(display_mode_payload(kXbx, 4), (Bytes{4, 0, 0, 0}));
}

// Guards the write and read tables against drifting apart: a code added to one but not to the
// other fails here. Modes without a code in the dialect are skipped.
TEST(XrealAirDisplayModeTest, EveryModeWrittenReadsBackAsItself) {
  for (const XrealAirModel model : {kPlain, kXbx}) {
    // The cast relies on the enumerators being numbered from 0 without gaps, in step with the
    // described variants.
    for (std::size_t m = 0; m < json::Describe<DisplayMode>::variants.size(); ++m) {
      const auto mode = static_cast<DisplayMode>(m);
      const auto code = display_mode_code(model, mode);
      if (!code) continue;
      const Bytes reply = is_xbx(model) ? Bytes{*code, 0, 0, 0, 0} : Bytes{0x00, *code};
      EXPECT_EQ(display_mode_from_reply(model, reply), mode) << json::debug_text(mode);
    }
  }
}

// The first byte is skipped whatever its value. When the rest is not valid text, as with 0xFF, or
// the reply is empty, the product id stands in, written in decimal: 0x0424 is 1060.
TEST(XrealAirSerialTest, TextAfterTheFirstByteOrTheProductId) {
  EXPECT_EQ(serial_from_reply(Bytes{0x00, 'A', 'B', '7'}, 0x0424), "AB7");
  EXPECT_EQ(serial_from_reply(Bytes{0x00, 0xFF, 'A'}, 0x0424), "1060");
  EXPECT_EQ(serial_from_reply(Bytes{}, 0x0424), "1060");
  EXPECT_EQ(serial_from_reply(Bytes{0x05}, 0x0424), "");
}

// The length is read low byte first, so 0x10 0x27 is 0x2710, or 10000. Both a shorter and a longer
// reply are refused.
TEST(XrealAirConfigTest, LengthReplyIsExactlyFourBytes) {
  EXPECT_EQ(config_length(Bytes{0x10, 0x27, 0, 0}), 10000u);
  EXPECT_EQ(config_length(Bytes{0x10, 0x27, 0}), std::nullopt);
  EXPECT_EQ(config_length(Bytes{0x10, 0x27, 0, 0, 0}), std::nullopt);
}

// Malformed JSON, including text after the document, gives no result, while well-formed JSON of an
// unexpected shape still gives one. Entries that are not numbers become 0 in their own slot,
// elements past the third are ignored, and of two equal keys the last wins. Numbers too large for
// a float become infinity.
TEST(XrealAirConfigTest, BiasesOfTheDeviceSection) {
  struct Case {
    std::string document;
    std::optional<ConfigBiases> expected;
  };
  // The comparison covers the biases as well as the section, so a missing section must also leave
  // them at zero.
  const ImuBiases zero{};
  const Case cases[] = {
      {R"({"x":[{}],"IMU":{"device_1":{"accel_bias":[0.5,-1,2e1,9],"gyro_bias":[1,2,3]}}})",
       ConfigBiases{BiasSection::Found, {{0.5f, -1, 20}, {1, 2, 3}}}},
      {R"({"IMU":{"device_1":{"gyro_bias":[1,"2",null]}}})",
       ConfigBiases{BiasSection::Found, {{0, 0, 0}, {1, 0, 0}}}},
      {R"({"IMU":{"device_1":{"accel_bias":{"0":1},"gyro_bias":[[1],2]}}})",
       ConfigBiases{BiasSection::Found, {{0, 0, 0}, {0, 2, 0}}}},
      {R"({"IMU":{"device_2":{}}})", ConfigBiases{BiasSection::NoDevice, zero}},
      {R"({"IMU":[1,2]})", ConfigBiases{BiasSection::NoDevice, zero}},
      {R"({"imu":{}})", ConfigBiases{BiasSection::NoImu, zero}},
      {R"([1,2,3])", ConfigBiases{BiasSection::NoImu, zero}},
      {R"({"IMU":{"device_1":{"gyro_bias":[1,1,1]}},"IMU":{"device_1":{"gyro_bias":[2]}}})",
       ConfigBiases{BiasSection::Found, {{0, 0, 0}, {2, 0, 0}}}},
      {R"({"IMU":{"device_1":{"gyro_bias":[1e300,-1e300,0]}}})",
       ConfigBiases{
           BiasSection::Found,
           {{0, 0, 0},
            {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0}}}},
      {R"({"IMU":{"device_1":{}}} x)", std::nullopt},
      {R"({"IMU":)", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_config_biases(c.document), c.expected) << c.document;
  }
}

}  // namespace
}  // namespace ar_drivers::xreal_air
