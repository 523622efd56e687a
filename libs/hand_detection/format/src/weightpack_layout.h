/*
 * Holds the byte layout that the weight file's reader and writer share: the magic, the padding
 * rule and little-endian reads.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "hand_detection/weightpack.h"

namespace hand_detection {

inline constexpr std::array<std::byte, 4> kWeightpackMagic{std::byte{'O'}, std::byte{'V'},
                                                           std::byte{'W'}, std::byte{'P'}};

constexpr std::size_t align_up(std::size_t value) {
  return (value + kWeightpackAlignment - 1) / kWeightpackAlignment * kWeightpackAlignment;
}

// After the 10-byte header, 83 bytes of metadata end at 93 and the data starts at 256.
constexpr std::size_t data_section_start(std::uint32_t metadata_length) {
  return align_up(kWeightpackHeaderSize + metadata_length);
}

// {0x34, 0x12} gives 0x12, then 0x1234; beyond 8 bytes the highest ones would be shifted out.
inline std::uint64_t read_le(std::span<const std::byte> bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;)
    value = (value << 8) | static_cast<std::uint8_t>(bytes[i]);
  return value;
}

}  // namespace hand_detection
