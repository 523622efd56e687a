/*
 * Feeds built reports to a ReportDecoder and compares the events of each one. The decoder lives as
 * long as the test, so what one report leaves behind, such as held keys or waiting sensor values,
 * affects the next, and the order of the decode calls is part of each case. The model lookup at
 * the end is separate and keeps no state.
 */
#include <gtest/gtest.h>

#include "json/json.h"
#include "rokid/protocol.h"
#include "rokid_reports.h"

namespace ar_drivers::rokid {
namespace {

namespace ev = glasses_event;
using Events = std::vector<GlassesEvent>;
using namespace testing;

class RokidDecoderTest : public ::testing::Test {
 protected:
  // The queue is new for each call, so the result holds this report's events alone, while the
  // decoder keeps its state. The report needs at least 64 bytes, since first<kReportSize>()
  // requires them.
  Events decode(const Report& report) {
    std::deque<GlassesEvent> queue;
    decoder.decode(std::span(report).first<kReportSize>(), queue);
    return {queue.begin(), queue.end()};
  }
  // Runs the reports in order through the shared decoder and collects the time of each sample,
  // whichever event type carries it.
  std::vector<std::uint64_t> timestamps(const std::vector<Report>& reports) {
    std::vector<std::uint64_t> found;
    for (const Report& report : reports) {
      for (const GlassesEvent& event : decode(report)) {
        std::visit(
            [&](const auto& e) {
              // Key and proximity events have no sample member, so the branch is compiled out for
              // them.
              if constexpr (requires { e.sample; }) found.push_back(e.sample.timestamp_us);
            },
            event);
      }
    }
    return found;
  }

  ReportDecoder decoder;
};

TEST_F(RokidDecoderTest, ACombinedSampleGivesItsSampleThenKeysThenProximity) {
  // The time 1,234,567 ns is cut to 1234 microseconds, not rounded to 1235. Accelerometer and
  // gyroscope go from (x, y, z) to (-x, z, y); the magnetometer stays as sent.
  const Events events = decode(combined({.timestamp_ns = 1'234'567,
                                         .accelerometer = {1, 2, 3},
                                         .gyroscope = {4, 5, 6},
                                         .magnetometer = {7, 8, 9},
                                         .keys = 0b0000'0101,
                                         .proximity = 1}));
  EXPECT_EQ(events, (Events{ev::ImuWithMagnetometer{ImuSample{.magnetometer = {7, 8, 9},
                                                              .timestamp_us = 1234,
                                                              .accelerometer = {-1, 3, 2},
                                                              .gyroscope = {-4, 6, 5}}},
                            ev::Key{0}, ev::Key{2}, ev::ProximityFar{}}));
}

TEST_F(RokidDecoderTest, KeysAndProximityReportOnlyChanges) {
  // The steps build on each other and cannot be reordered: key 0 is released in the fourth, which
  // is why it is reported again in the fifth. A proximity of 7 counts as far, like any nonzero
  // value.
  const struct {
    Report report;
    Events events;
  } steps[] = {
      {buttons(0b0000'0001, 0), {ev::Key{0}}},
      {buttons(0b0000'0001, 0), {}},
      {buttons(0b1000'0001, 7), {ev::Key{7}, ev::ProximityFar{}}},
      {buttons(0b1000'0000, 7), {}},  // a release
      {buttons(0b1000'0001, 0), {ev::Key{0}, ev::ProximityNear{}}},
      {buttons(0b1000'0011, 0), {ev::Key{1}}},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(decode(step.report), step.events) << json::debug_text(step.report);
  }
  // The keys equal those of the last button report and proximity is still 0, so a combined report
  // adds its sample and nothing else.
  const Events held = decode(combined({.keys = 0b1000'0011}));
  ASSERT_EQ(held.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<ev::ImuWithMagnetometer>(held[0]));
}

TEST_F(RokidDecoderTest, PairsSensorSubReportsByTimestamp) {
  // The builder's default of {0, 0, 9.8} after the turn. Its x becomes -0, which compares equal to
  // 0.
  const Vec3 turned_gravity{0, 9.8f, 0};
  const Vec3 turned_rate{-0.1f, 0.3f, 0.2f};
  const ev::Imu pair{
      ImuSample{.timestamp_us = 500, .accelerometer = turned_gravity, .gyroscope = turned_rate}};
  EXPECT_EQ(decode(accelerometer(500'000)), Events{});
  EXPECT_EQ(decode(gyroscope(500'000)), Events{pair});

  // The pair before has emptied the slots, so a magnetometer value with the same timestamp finds
  // no partner and waits for a new pair.
  EXPECT_EQ(decode(magnetometer(500'000)), Events{});
  EXPECT_EQ(decode(accelerometer(500'000)), Events{});
  const ev::ImuWithMagnetometer triple{ImuSample{.magnetometer = {30, 40, 50},
                                                 .timestamp_us = 500,
                                                 .accelerometer = turned_gravity,
                                                 .gyroscope = turned_rate}};
  EXPECT_EQ(decode(gyroscope(500'000)), Events{triple});

  // Unmatched timestamps wait; a later sub-report of the same sensor replaces its slot.
  EXPECT_EQ(decode(accelerometer(600'000)), Events{});
  EXPECT_EQ(decode(gyroscope(601'000)), Events{});
  // The gyroscope value of 601,000 has been overwritten, and the accelerometer value of 600,000
  // still waits, so the two now match.
  EXPECT_EQ(decode(gyroscope(600'000)).size(), 1u);

  // A magnetometer of another time is dropped with the pair, which goes out without it.
  decode(magnetometer(650'000));
  decode(accelerometer(700'000));
  // The at(0) throws if no event came, where plain indexing would read past the end.
  EXPECT_TRUE(std::holds_alternative<ev::Imu>(decode(gyroscope(700'000)).at(0)));
  decode(accelerometer(800'000));
  EXPECT_TRUE(std::holds_alternative<ev::Imu>(decode(gyroscope(800'000)).at(0)));
}

// Six reports give four samples, because each accelerometer and gyroscope pair yields one. The
// last pair arrives gyroscope first, so the order within a pair does not matter.
TEST_F(RokidDecoderTest, BothSampleKindsCountMicrosecondsAlike) {
  // 1 ms apart on the glasses' clock, whichever report carries the sample.
  EXPECT_EQ(timestamps({combined({.timestamp_ns = 5'000'000}), accelerometer(6'000'000),
                        gyroscope(6'000'000), combined({.timestamp_ns = 7'000'000}),
                        gyroscope(8'000'000), accelerometer(8'000'000)}),
            (std::vector<std::uint64_t>{5000, 6000, 7000, 8000}));
}

TEST_F(RokidDecoderTest, IgnoresUnknownReportsAndSensors) {
  // Keys and proximity are set, so decoding this report by mistake would show up as events.
  Report unknown = combined({.keys = 1, .proximity = 1});
  unknown[0] = 0x05;
  EXPECT_EQ(decode(unknown), Events{});
  // Sensor numbers 0 and 4 lie just outside the valid range of 1 to 3.
  EXPECT_EQ(decode(sensor(0, 1, {})), Events{});
  EXPECT_EQ(decode(sensor(4, 1, {})), Events{});
  EXPECT_EQ(decode(Report(kReportSize, 0)), Events{});
}

TEST(RokidModelTest, MaxIsNamedInTheProductText) {
  // "RokidMax" shows that no blank is needed before "Max", and "rokid max" that its case matters.
  const struct {
    std::optional<std::string> product;
    RokidModel model;
  } cases[] = {{"Rokid Max", RokidModel::Max}, {"Rokid Max Pro 2", RokidModel::Max},
               {"RokidMax", RokidModel::Max},  {"Rokid Air", RokidModel::Air},
               {"rokid max", RokidModel::Air}, {std::nullopt, RokidModel::Air}};
  for (const auto& c : cases)
    EXPECT_EQ(model_from_product(c.product), c.model) << c.product.value_or("(none)");
}

}  // namespace
}  // namespace ar_drivers::rokid
