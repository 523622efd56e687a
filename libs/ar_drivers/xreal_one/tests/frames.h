/*
 * Builds byte-exact sample frames that the decoder accepts by default and joins pieces into one
 * stream, so that tests can split, damage or mix them.
 */
#pragma once

// IMU frames as the glasses send them, for the tests.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "xreal_one/protocol.h"

namespace ar_drivers::xreal_one::testing {

using Bytes = std::vector<std::uint8_t>;

// Its length of 9.81 lies within the accepted 5 to 15, so a frame with default acceleration passes
// the check.
inline constexpr std::array<float, 3> kResting = {0.0f, 9.81f, 0.0f};

inline void put_u64(Bytes& bytes, std::size_t offset, std::uint64_t value) {
  // Shifting writes the lowest byte first whatever the host's byte order.
  for (std::size_t i = 0; i < 8; ++i)
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void put_vector(Bytes& bytes, std::size_t offset, const std::array<float, 3>& v) {
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const auto bits = std::bit_cast<std::uint32_t>(v[axis]);
    for (std::size_t i = 0; i < 4; ++i)
      bytes[offset + 4 * axis + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
}

// A frame with the marker at offset 60 and 0x5A in the bytes the glasses leave unused.
inline Bytes frame(std::uint64_t timestamp, std::array<float, 3> gyroscope,
                   std::array<float, 3> accelerometer = kResting) {
  Bytes bytes(kFrameSize, 0x5A);
  std::copy(kFrameHeader.begin(), kFrameHeader.end(), bytes.begin());
  // The offsets repeat the decoder's as plain numbers, so a change on one side alone makes tests
  // fail.
  put_u64(bytes, 14, timestamp);
  put_vector(bytes, 34, gyroscope);
  put_vector(bytes, 46, accelerometer);
  // Bytes 60 to 65 lie past the accelerometer, which ends at 57, so no value is overwritten.
  std::copy(kFrameMarker.begin(), kFrameMarker.end(), bytes.begin() + 60);
  return bytes;
}

inline Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace ar_drivers::xreal_one::testing
