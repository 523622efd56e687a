/*
 * Computes the reflected CRC-32 known from zlib and Ethernet, one byte per step, using a table of
 * 256 remainders that the compiler builds.
 */
#include "ar_drivers/crc32.h"

#include <array>

namespace ar_drivers {
namespace {

constexpr std::array<std::uint32_t, 256> kTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < table.size(); ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit)
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}();

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes)
    crc = kTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  // Empty input leaves the start value untouched, so its checksum is 0.
  return ~crc;
}

}  // namespace ar_drivers
