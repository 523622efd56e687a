#include "capture/frame_copy.h"

#include <gtest/gtest.h>

#include <vector>

namespace desktop_wayland {
namespace {

// A buffer whose every byte is its index (mod 251), so that each copied byte tells its source.
std::vector<std::byte> numbered(std::size_t size) {
  std::vector<std::byte> bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = std::byte(i % 251);
  return bytes;
}

TEST(CopyFrame, CopiesRowsFromTheOffsetAtTheStride) {
  const auto mapped = numbered(256);
  std::vector<std::byte> into(2 * 4 * 3);
  ASSERT_TRUE(copy_frame(mapped, {16, 240, 40}, 2, 3, into).has_value());
  for (std::size_t y = 0; y < 3; ++y) {
    for (std::size_t x = 0; x < 8; ++x) {
      EXPECT_EQ(into[y * 8 + x], mapped[16 + y * 40 + x]) << y << "," << x;
    }
  }
}

TEST(CopyFrame, CopiesAPackedFrameWhole) {
  const auto mapped = numbered(4 * 4 * 2);
  std::vector<std::byte> into(mapped.size());
  ASSERT_TRUE(copy_frame(mapped, {0, 32, 16}, 4, 2, into).has_value());
  EXPECT_EQ(into, mapped);
}

struct Refused {
  const char* what;
  std::size_t mapped;
  ChunkLayout chunk;
  std::uint32_t width, height;
  std::size_t into;
};

class CopyFrameRefuses : public testing::TestWithParam<Refused> {};

TEST_P(CopyFrameRefuses, WithoutTouchingTheTexture) {
  const Refused& c = GetParam();
  const auto mapped = numbered(c.mapped);
  std::vector<std::byte> into(c.into, std::byte{0x5a});
  EXPECT_FALSE(copy_frame(mapped, c.chunk, c.width, c.height, into).has_value());
  for (std::byte b : into)
    ASSERT_EQ(b, std::byte{0x5a});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyFrameRefuses,
    testing::Values(Refused{"empty", 64, {0, 64, 16}, 0, 4, 64},
                    Refused{"short_stride", 64, {0, 64, 12}, 4, 4, 64},
                    Refused{"negative_stride", 64, {0, 64, -16}, 4, 4, 64},
                    Refused{"past_the_mapping", 60, {0, 64, 16}, 4, 4, 64},
                    Refused{"past_the_chunk", 64, {0, 48, 16}, 4, 4, 64},
                    Refused{"offset_past_the_end", 64, {4294967295u, 64, 16}, 4, 4, 64},
                    Refused{"huge_stride", 64, {0, 4294967295u, 2147483647}, 4, 4, 64},
                    Refused{"texture_too_small", 64, {0, 64, 16}, 4, 4, 60}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace desktop_wayland
