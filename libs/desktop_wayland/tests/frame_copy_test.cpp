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

TEST(CropChunk, StartsAtTheAreasFirstPixelWithTheBytesLeft) {
  const auto cropped = crop_chunk({16, 1000, 40}, {10, 20}, {2, 3, 4, 5});
  ASSERT_TRUE(cropped.has_value()) << cropped.error();
  EXPECT_EQ(cropped->offset, 16u + 3 * 40 + 2 * 4);
  EXPECT_EQ(cropped->size, 1000u - (3 * 40 + 2 * 4));
  EXPECT_EQ(cropped->stride, 40);
  EXPECT_TRUE(crop_chunk({0, 800, 40}, {10, 20}, {0, 0, 10, 20}).has_value()) << "the whole frame";
}

TEST(CropChunk, RefusesAreasOutsideTheFrameOrItsBytes) {
  const struct {
    const char* what;
    ChunkLayout chunk;
    desktop::Area crop;
  } cases[] = {
      {"empty", {0, 800, 40}, {0, 0, 0, 5}},
      {"negative corner", {0, 800, 40}, {-1, 0, 4, 5}},
      {"past the right", {0, 800, 40}, {8, 0, 4, 5}},
      {"past the bottom", {0, 800, 40}, {0, 18, 4, 5}},
      {"past the chunk", {0, 100, 40}, {0, 3, 4, 5}},
      {"negative stride", {0, 800, -40}, {0, 1, 4, 5}},
      {"offset past 32 bits", {0xffffff00, 0xffff, 40}, {0, 10, 4, 5}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(crop_chunk(c.chunk, {10, 20}, c.crop).has_value()) << c.what;
  }
}

}  // namespace
}  // namespace desktop_wayland
