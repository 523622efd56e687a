#pragma once

// OpenTrack datagrams for the tests: the six values little-endian, cut or padded to `size`.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ar_drivers::opentrack {

inline std::vector<std::uint8_t> datagram(std::array<double, 6> values, std::size_t size = 48,
                                          std::uint8_t padding = 0) {
  std::vector<std::uint8_t> bytes(size, padding);
  for (std::size_t i = 0; i < values.size() && 8 * i + 8 <= size; ++i) {
    const auto bits = std::bit_cast<std::uint64_t>(values[i]);
    for (int b = 0; b < 8; ++b)
      bytes[8 * i + b] = static_cast<std::uint8_t>(bits >> (8 * b));
  }
  return bytes;
}

}  // namespace ar_drivers::opentrack
