/*
 * Decodes one report at a time, with the first byte choosing the layout. Combined and button
 * reports pass through the same key and proximity state, so a key held across both kinds is
 * reported once. Sensor sub-reports wait in slots until an accelerometer and a gyroscope value
 * share a timestamp. Reports therefore have to reach one decoder in the order they arrived.
 */
#include "rokid/protocol.h"

#include "ar_drivers/little_endian.h"

namespace ar_drivers::rokid {
namespace {

Vec3 vector_at(ReportBytes bytes, std::size_t offset) {
  return {little_endian_at<float>(bytes, offset), little_endian_at<float>(bytes, offset + 4),
          little_endian_at<float>(bytes, offset + 8)};
}

// The glasses' x to the left, their y and z swapped.
Vec3 turned(const Vec3& v) {
  return {-v.x, v.z, v.y};
}

// Integer division drops the remainder: 1,234,567 ticks give 1234.
std::uint64_t microseconds(std::uint64_t timestamp) {
  return timestamp / kTimestampTicksPerMicrosecond;
}

// Slot indexes, each one less than the sensor number in the report.
constexpr std::size_t kAccelerometer = 0, kGyroscope = 1, kMagnetometer = 2;

}  // namespace

void ReportDecoder::decode(ReportBytes report, std::deque<GlassesEvent>& events) {
  switch (report[0]) {
    case report_id::kCombined:
      // The fields lie back to back: timestamp at 1, then three vectors of 12 bytes at 9, 21 and
      // 33, then keys and proximity. The magnetometer keeps the glasses' own axes, while the other
      // two are turned.
      events.push_back(glasses_event::ImuWithMagnetometer{ImuSample{
          .magnetometer = vector_at(report, 33),
          .timestamp_us = microseconds(little_endian_at<std::uint64_t>(report, 1)),
          .accelerometer = turned(vector_at(report, 9)),
          .gyroscope = turned(vector_at(report, 21)),
      }});
      press_keys(report[45], events);
      sense_proximity(report[46], events);
      break;
    case report_id::kSensor:
      decode_sensor(report, events);
      break;
    case report_id::kButtons:
      press_keys(report[47], events);
      sense_proximity(report[51], events);
      break;
    default:
      break;
  }
}

void ReportDecoder::decode_sensor(ReportBytes report, std::deque<GlassesEvent>& events) {
  const std::uint8_t sensor = report[1];
  // Sensor numbers start at 1. Without the check, 0 or 4 would index outside the three slots.
  if (sensor < 1 || sensor > slots_.size()) return;
  slots_[sensor - 1] = {true, vector_at(report, 21), little_endian_at<std::uint64_t>(report, 9)};

  Slot& accelerometer = slots_[kAccelerometer];
  Slot& gyroscope = slots_[kGyroscope];
  Slot& magnetometer = slots_[kMagnetometer];
  // Timestamps are compared in raw ticks, before the division could make two different ones equal.
  // Either sensor may come first.
  if (!accelerometer.present || !gyroscope.present ||
      accelerometer.timestamp != gyroscope.timestamp) {
    return;
  }
  ImuSample sample{.timestamp_us = microseconds(accelerometer.timestamp),
                   .accelerometer = turned(accelerometer.value),
                   .gyroscope = turned(gyroscope.value)};
  // A magnetometer value joins if it is already there when the pair completes; it is not waited
  // for.
  if (magnetometer.present && magnetometer.timestamp == accelerometer.timestamp) {
    sample.magnetometer = magnetometer.value;
    events.push_back(glasses_event::ImuWithMagnetometer{sample});
  } else {
    events.push_back(glasses_event::Imu{sample});
  }
  // Empties the three slots, so a value goes out at most once and a magnetometer left over from
  // another time is dropped.
  accelerometer.present = gyroscope.present = magnetometer.present = false;
}

void ReportDecoder::press_keys(std::uint8_t keys, std::deque<GlassesEvent>& events) {
  // Keeps the bits that are set now and were clear before. With 0b0001 held, 0b1001 leaves 0b1000
  // and gives Key 3; a release gives nothing but is remembered, so the next press counts again.
  const std::uint8_t pressed = keys & static_cast<std::uint8_t>(~keys_);
  for (std::uint8_t bit = 0; bit < 8; ++bit) {
    if (pressed & (1u << bit)) events.push_back(glasses_event::Key{bit});
  }
  keys_ = keys;
}

void ReportDecoder::sense_proximity(std::uint8_t proximity, std::deque<GlassesEvent>& events) {
  const bool far = proximity != 0;
  // The state starts as near, so a first report with proximity 0 brings no event.
  if (far == proximity_) return;
  proximity_ = far;
  if (far) {
    events.push_back(glasses_event::ProximityFar{});
  } else {
    events.push_back(glasses_event::ProximityNear{});
  }
}

RokidModel model_from_product(const std::optional<std::string>& product) {
  // The search is case-sensitive, and RokidModel::Other is not among its results.
  return product.value_or("Unknown").find("Max") != std::string::npos ? RokidModel::Max
                                                                      : RokidModel::Air;
}

}  // namespace ar_drivers::rokid
