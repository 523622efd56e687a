/*
 * Feeds hand-built reports to the protocol functions and compares the values they give, with no
 * device involved. Bytes are first decoded into a sample, a device event or an information record;
 * further tests then take the sample through the axis turn of each model and read serial number,
 * model and display flag out of a record. The last two cover the choice of candidates from a
 * device list and the bytes of a command.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "json/json.h"
#include "rayneo/protocol.h"
#include "rayneo_reports.h"

namespace ar_drivers::rayneo {
namespace {

namespace ev = glasses_event;
using namespace testing;

TEST(RayNeoReportTest, TellsEachKindOfReport) {
  const ImuReport values{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  // Proximity arrives both as a report kind of its own and as an event code, and 0x49 and 0x59
  // both mean key 0. The unknown code 0x10 carries the marker 0x49, a valid button code, so a
  // decoder that read the wrong byte would give a key here.
  const struct {
    std::string what;
    Report bytes;
    std::optional<InputReport> decoded;
  } cases[] = {
      {"IMU", imu(values), values},
      {"proximity far", report(0x41), DeviceEvent(ev::ProximityFar{})},
      {"proximity near", report(0x42), DeviceEvent(ev::ProximityNear{})},
      {"button 0x49", event(0x49), DeviceEvent(ev::Key{0})},
      {"button 0x59", event(0x59, 0x59), DeviceEvent(ev::Key{0})},
      {"button 0x51", event(0x51, 0x51), DeviceEvent(ev::Key{1})},
      {"button 0x52", event(0x52, 0x02), DeviceEvent(ev::Key{2})},
      {"button 0x09", event(0x09, 0x09), DeviceEvent(ev::Key{3})},
      {"event far", event(0x41, 0x41), DeviceEvent(ev::ProximityFar{})},
      {"event near", event(0x42, 0x42), DeviceEvent(ev::ProximityNear{})},
      {"unknown event code", event(0x10, 0x49), std::nullopt},
      {"unknown kind", report(0x66), std::nullopt},
      {"foreign first byte",
       [] {
         // Starts from a report that decodes as IMU and changes the first byte alone, so nothing
         // else can be the cause of the rejection.
         Report r = resting();
         r[0] = 0x98;
         return r;
       }(),
       std::nullopt},
      {"63 bytes", shortened(resting()), std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decode_report(c.bytes), c.decoded) << c.what;

  // Information has the same kind byte, 0xC8, as the events above, but leaves bytes 4 and 8 at
  // zero. The record must hold the whole report unchanged, since later lookups use offsets from
  // its start.
  const Report info = information("SN", 0x30);
  const auto record = decode_report(info);
  ASSERT_TRUE(record && std::holds_alternative<InformationRecord>(*record));
  EXPECT_TRUE(std::ranges::equal(std::get<InformationRecord>(*record), info));
}

TEST(RayNeoReportTest, TurnsTheAxesByModel) {
  // The components of each vector differ, or one alone is set, so that a swapped axis or a lost
  // sign shows. The rate of 90 degrees must come out as a quarter turn in radians.
  const ImuReport values{{1, 2, 3}, {90, 0, 0}, {4, 6, 5}};
  constexpr float quarter = std::numbers::pi_v<float> / 2;
  const auto gt_max = imu_event(values, RayNeoModel::GTMax, 77).sample;
  // GTMax rotates (x, y, z) to (y, z, x): {1, 2, 3} gives {2, 3, 1}, and a rate about x ends up on
  // z.
  EXPECT_EQ(gt_max.accelerometer, (Vec3{2, 3, 1}));
  EXPECT_EQ(gt_max.magnetometer, (Vec3{6, 5, 4}));
  EXPECT_FLOAT_EQ(gt_max.gyroscope.z, quarter);
  EXPECT_EQ(gt_max.gyroscope.x, 0);
  EXPECT_EQ(gt_max.timestamp_us, 77u);
  for (const RayNeoModel model : {RayNeoModel::Unknown, RayNeoModel::Air1s, RayNeoModel::GT}) {
    const auto other = imu_event(values, model, 77).sample;
    // The other models give (-x, z, y): {1, 2, 3} becomes {-1, 3, 2}. Here the magnetometer is
    // turned like the other two sensors.
    EXPECT_EQ(other.accelerometer, (Vec3{-1, 3, 2})) << model_name(model);
    EXPECT_EQ(other.magnetometer, (Vec3{-4, 5, 6})) << model_name(model);
    EXPECT_FLOAT_EQ(other.gyroscope.x, -quarter) << model_name(model);
    EXPECT_EQ(other.position, std::nullopt);
  }
}

// Copies a report into the fixed-size record without decoding it. The bytes must not outnumber the
// record's elements, as the copy has no bound of its own.
InformationRecord record_of(const Report& bytes) {
  InformationRecord record{};
  std::ranges::copy(bytes, record.begin());
  return record;
}

TEST(RayNeoInformationTest, SerialNumberWithoutBlanksOrControls) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the zero bytes inside the literals; a view built from a plain C string
  // would end at the first one. Blanks and controls go from the ends while the blank inside "XY-7
  // Z" stays, a serial with nothing left reads "-", and the invalid byte 0xFF becomes U+FFFD,
  // which is EF BF BD in UTF-8.
  const struct {
    std::string_view serial_bytes;
    std::string serial;
  } cases[] = {
      {"  AB12\0\0\0\0\0\0"sv, "AB12"}, {"\0\0\0\0\0\0\0\0\0\0\0\0"sv, "-"}, {" - \t"sv, "-"},
      {"\nXY-7 Z\x7f"sv, "XY-7 Z"},     {"AB\xff"sv, "AB\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(serial_number(record_of(information(c.serial_bytes))), c.serial)
        << json::debug_text(std::string(c.serial_bytes));
  }
}

TEST(RayNeoInformationTest, ModelAndDisplayFlag) {
  using enum RayNeoModel;
  // Two codes may share a model, as 0x22 and 0x23 do. The codes 0x00 and 0x42 lie outside the
  // known ones and give no model.
  const std::pair<std::uint8_t, std::optional<RayNeoModel>> codes[] = {
      {0x21, Air1s}, {0x22, AirPlus}, {0x23, AirPlus},  {0x24, Aries1_8}, {0x29, AriesLX},
      {0x30, Air2},  {0x31, Air2s},   {0x34, Air3sPro}, {0x38, Air3sPro}, {0x35, Air3s},
      {0x36, Air3},  {0x37, Air3Pro}, {0x39, Air4},     {0x3A, Air4Pro},  {0x40, GT},
      {0x41, GTMax}, {0x00, {}},      {0x42, {}}};
  for (const auto& [code, model] : codes) {
    // Widened to int because a uint8_t would be streamed as a character.
    EXPECT_EQ(model_from_information(record_of(information("", code))), model) << int{code};
  }
  EXPECT_TRUE(is_stereo(record_of(information("", 0, true))));
  EXPECT_FALSE(is_stereo(record_of(information("", 0, false))));
}

TEST(RayNeoCandidatesTest, BothVendorsWithTheirModels) {
  // Entries b and d each miss in one field, the product id or the vendor id, so both ids have to
  // match.
  const DeviceInfo listed[] = {
      {.path = "a", .vendor_id = 0x1BBB, .product_id = 0xAF50},
      {.path = "b", .vendor_id = 0x1BBB, .product_id = 0xAF51},
      {.path = "c", .vendor_id = 0x3941, .product_id = 0xAF50},
      {.path = "d", .vendor_id = 0x3318, .product_id = 0xAF50},
  };
  const auto candidates = list_rayneo_candidates(listed);
  // Stops the test on a wrong count, before the indexing below could run past the end.
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0], std::pair(listed[0], RayNeoModel::Unknown));
  // The same product id gives GT under vendor 0x3941 and Unknown under 0x1BBB, so the vendor takes
  // part in choosing the model.
  EXPECT_EQ(candidates[1], std::pair(listed[2], RayNeoModel::GT));
}

TEST(RayNeoCommandTest, HasTheReportNumberAndMarker) {
  // The command code sits in byte 2 and its argument in byte 3; without an argument that byte is
  // zero.
  EXPECT_EQ(command(command_code::kStereo), (Command{0x00, 0x66, 0x06, 0x00}));
  EXPECT_EQ(command(command_code::kRelease, 3), (Command{0x00, 0x66, 0x02, 0x03}));
}

}  // namespace
}  // namespace ar_drivers::rayneo
