#pragma once

// Raw IMU readings as the XREAL Air and Nreal Light sample reports carry them, and the
// little-endian writer the simulators build their reports with.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ar_drivers::xreal_air::testing {

struct RawAxes {
  std::array<std::int32_t, 3> values{};
  std::uint32_t multiplier = 1;  // 16 bits in an XREAL Air report
  std::uint32_t divisor = 1;
};

struct RawSample {
  std::uint64_t timestamp_ns = 0;
  RawAxes gyro;
  RawAxes accel;
};

// The low `width` bytes of `value` at `offset`, low byte first.
inline void put_little_endian(std::vector<std::uint8_t>& report, std::size_t offset,
                              std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i)
    report[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace ar_drivers::xreal_air::testing
