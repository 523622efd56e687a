/*
 * Builds byte vectors laid out like the glasses' reports. The helpers start from a zeroed report
 * with the first byte and the kind set, then write their fields at fixed offsets, which have to
 * agree with those the decoder reads.
 */
#pragma once

// Reports as RayNeo glasses send them, for the tests.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "rayneo/protocol.h"

namespace ar_drivers::rayneo::testing {

using Report = std::vector<std::uint8_t>;

inline Report report(std::uint8_t kind) {
  Report bytes(kReportSize, 0);
  bytes[0] = 0x99;
  bytes[1] = kind;
  return bytes;
}

// Writes the float's bits lowest byte first, whatever the host's byte order: 1.0f is 0x3F800000
// and is stored as 00 00 80 3F.
inline void put_f32(Report& bytes, std::size_t offset, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

inline Report imu(const ImuReport& values) {
  Report bytes = report(0x65);
  // The magnetometer is not contiguous: its third axis is at 52, not at 40 after the second.
  const std::pair<std::size_t, float> fields[] = {
      {4, values.accelerometer[0]}, {8, values.accelerometer[1]}, {12, values.accelerometer[2]},
      {16, values.gyroscope[0]},    {20, values.gyroscope[1]},    {24, values.gyroscope[2]},
      {32, values.magnetometer[0]}, {36, values.magnetometer[1]}, {52, values.magnetometer[2]}};
  for (const auto& [offset, value] : fields)
    put_f32(bytes, offset, value);
  return bytes;
}

// Takes the report by value, so the caller's copy keeps its full length.
inline Report shortened(Report bytes) {
  bytes.pop_back();
  return bytes;
}

inline Report resting() {
  return imu({{0, 9.8f, 0}, {}, {1, 2, 3}});
}

// An event report: byte 8 marks it, byte 4 holds the code.
inline Report event(std::uint8_t code, std::uint8_t marker = 0x01) {
  Report bytes = report(0xC8);
  bytes[4] = code;
  bytes[8] = marker;
  return bytes;
}

inline Report information(std::string_view serial, std::uint8_t model_code = 0x00,
                          bool stereo = false) {
  Report bytes = report(0xC8);
  // The serial fills at most bytes 9 to 20. Without the limit of 12, a longer one would run into
  // the model code at 21.
  std::copy_n(serial.begin(), std::min<std::size_t>(serial.size(), 12), bytes.begin() + 9);
  bytes[21] = model_code;
  bytes[43] = stereo ? 1 : 0;
  return bytes;
}

// Copies the command into a Report, so that it compares directly with other byte vectors.
inline Report command_bytes(std::uint8_t code) {
  const Command bytes = command(code);
  return Report(bytes.begin(), bytes.end());
}

}  // namespace ar_drivers::rayneo::testing
