/*
 * Builds 64-byte reports in the three layouts the decoder knows. Each builder zeroes the report,
 * sets the id in byte 0 and writes its fields at the offsets the decoder reads, so a change of
 * layout has to be made on both sides.
 */
#pragma once

// Reports as Rokid glasses send them, for the tests.

#include <bit>
#include <cstdint>
#include <vector>

#include "rokid/protocol.h"

namespace ar_drivers::rokid::testing {

using Report = std::vector<std::uint8_t>;

// Stores the lowest byte first, as the decoder reads it, independent of the host's byte order.
inline void put_u64(Report& report, std::size_t offset, std::uint64_t value) {
  for (std::size_t i = 0; i < 8; ++i)
    report[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Three floats in a row take 12 bytes from the offset, in the glasses' own axes, before the
// decoder turns them.
inline void put_vector(Report& report, std::size_t offset, Vec3 v) {
  const float axes[] = {v.x, v.y, v.z};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const auto bits = std::bit_cast<std::uint32_t>(axes[axis]);
    for (std::size_t i = 0; i < 4; ++i)
      report[offset + 4 * axis + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
}

// The defaults let a test name just the fields it cares about, in declaration order as designated
// initializers require.
struct Combined {
  std::uint64_t timestamp_ns = 0;
  Vec3 accelerometer, gyroscope, magnetometer;
  std::uint8_t keys = 0;
  std::uint8_t proximity = 0;
};

inline Report combined(const Combined& sample) {
  Report report(kReportSize, 0);
  report[0] = report_id::kCombined;
  put_u64(report, 1, sample.timestamp_ns);
  put_vector(report, 9, sample.accelerometer);
  put_vector(report, 21, sample.gyroscope);
  put_vector(report, 33, sample.magnetometer);
  report[45] = sample.keys;
  report[46] = sample.proximity;
  return report;
}

// The sensor number is not checked, so tests can also build reports with invalid ones.
inline Report sensor(std::uint8_t which, std::uint64_t timestamp_ns, Vec3 value) {
  Report report(kReportSize, 0);
  report[0] = report_id::kSensor;
  report[1] = which;
  put_u64(report, 9, timestamp_ns);
  put_vector(report, 21, value);
  return report;
}

inline Report accelerometer(std::uint64_t timestamp_ns, Vec3 value = {0, 0, 9.8f}) {
  return sensor(1, timestamp_ns, value);
}
// Three different values, so that a wrong axis swap in the decoder cannot go unnoticed.
inline Report gyroscope(std::uint64_t timestamp_ns, Vec3 value = {0.1f, 0.2f, 0.3f}) {
  return sensor(2, timestamp_ns, value);
}
inline Report magnetometer(std::uint64_t timestamp_ns, Vec3 value = {30, 40, 50}) {
  return sensor(3, timestamp_ns, value);
}

// Keys and proximity sit at 47 and 51 here, against 45 and 46 in a combined report.
inline Report buttons(std::uint8_t keys, std::uint8_t proximity) {
  Report report(kReportSize, 0);
  report[0] = report_id::kButtons;
  report[47] = keys;
  report[51] = proximity;
  return report;
}

}  // namespace ar_drivers::rokid::testing
