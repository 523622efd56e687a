/*
 * Checks that numbers are read from and written to byte spans with the lowest byte first, at
 * offsets that need not be aligned.
 */
#include "ar_drivers/little_endian.h"

#include <array>
#include <limits>

#include <gtest/gtest.h>

namespace ar_drivers {
namespace {

TEST(LittleEndian, ReadsAndWritesLeastSignificantFirst) {
  const std::array<std::uint8_t, 9> bytes = {0xAA, 0x01, 0x02, 0x03, 0x84, 0x00, 0x00, 0x80, 0x3F};
  EXPECT_EQ(little_endian(std::span(bytes).subspan(1, 3)), 0x030201u);
  EXPECT_EQ(little_endian_at<std::uint16_t>(bytes, 1), 0x0201);
  EXPECT_EQ(little_endian_at<std::uint32_t>(bytes, 1), 0x84030201u);
  EXPECT_EQ(little_endian_at<std::int32_t>(bytes, 1), static_cast<std::int32_t>(0x84030201u));
  EXPECT_EQ(little_endian_at<std::uint64_t>(bytes, 1), 0x3F80000084030201u);
  // Bytes 5 to 8 are 00 00 80 3F, which read as 0x3F800000, the bit pattern of 1.0f.
  EXPECT_EQ(little_endian_at<float>(bytes, 5), 1.0f);

  std::array<std::uint8_t, 11> out{};
  put_little_endian_at(std::span(out), 1, std::uint16_t{0xBEEF});
  // The value is 0xFFFFFFFFFFFFFFFE, so the one differing byte, FE, must land first, at offset 3.
  put_little_endian_at(std::span(out), 3, std::numeric_limits<std::uint64_t>::max() - 1);
  EXPECT_EQ(out, (std::array<std::uint8_t, 11>{0, 0xEF, 0xBE, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                               0xFF, 0xFF}));
}

}  // namespace
}  // namespace ar_drivers
