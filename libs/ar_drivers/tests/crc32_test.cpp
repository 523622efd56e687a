/*
 * Compares crc32 with zlib's function over empty, short and 1000-byte inputs, and pins one result
 * to a literal so that the check does not rest on zlib alone.
 */
#include "ar_drivers/crc32.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace ar_drivers {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t zlib_crc(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint32_t>(
      ::crc32(::crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

TEST(Crc32Test, AgreesWithZlib) {
  Bytes counting(1000);
  // The byte counter wraps from 255 to 0, so every byte value occurs at least three times.
  std::iota(counting.begin(), counting.end(), std::uint8_t{0});
  const std::string check = "123456789";
  const Bytes inputs[] = {
      {}, {0x00}, {0xFF, 0xFF, 0xFF, 0xFF}, Bytes(check.begin(), check.end()), counting};
  for (const Bytes& input : inputs) {
    EXPECT_EQ(crc32(input), zlib_crc(input)) << input.size() << " bytes";
  }
  EXPECT_EQ(crc32(Bytes(check.begin(), check.end())), 0xCBF43926u);
}

}  // namespace
}  // namespace ar_drivers
