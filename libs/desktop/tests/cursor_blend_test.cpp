#include "desktop_testing/cursor_blend.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace desktop::testing {
namespace {

std::vector<std::byte> grey_frame(std::uint32_t width, std::uint32_t height) {
  return std::vector<std::byte>(std::size_t{width} * height * 4, std::byte{100});
}

std::array<int, 3> bgr(const std::vector<std::byte>& frame, std::uint32_t width, int x, int y) {
  const std::byte* p = &frame[(static_cast<std::size_t>(y) * width + x) * 4];
  return {std::to_integer<int>(p[0]), std::to_integer<int>(p[1]), std::to_integer<int>(p[2])};
}

TEST(CursorBlend, OpaqueTranslucentAndClearTexels) {
  struct Case {
    std::uint32_t argb;
    std::array<int, 3> expected;
  };
  const Case cases[] = {
      {0xff102030, {0x30, 0x20, 0x10}},  // opaque: the cursor
      {0x00000000, {100, 100, 100}},     // clear: the frame
      {0x80404040, {0x40 + 100 * 127 / 255, 0x40 + 100 * 127 / 255, 0x40 + 100 * 127 / 255}},
  };
  for (const Case& c : cases) {
    auto frame = grey_frame(4, 4);
    blend_cursor(frame, 4, 4, {1, 2, 1, 1, {c.argb}});
    EXPECT_EQ(bgr(frame, 4, 1, 2), c.expected) << std::hex << c.argb;
    EXPECT_EQ(bgr(frame, 4, 0, 0), (std::array{100, 100, 100}));
  }
}

TEST(CursorBlend, IsClippedToTheFrame) {
  auto frame = grey_frame(4, 4);
  const std::vector<std::uint32_t> opaque(9, 0xffffffff);
  blend_cursor(frame, 4, 4, {-1, 2, 3, 3, opaque});  // rows 2..4, columns -1..1
  EXPECT_EQ(bgr(frame, 4, 0, 3), (std::array{255, 255, 255}));
  EXPECT_EQ(bgr(frame, 4, 1, 2), (std::array{255, 255, 255}));
  EXPECT_EQ(bgr(frame, 4, 2, 2), (std::array{100, 100, 100}));
  EXPECT_EQ(bgr(frame, 4, 0, 1), (std::array{100, 100, 100}));
  blend_cursor(frame, 4, 4, {10, 10, 3, 3, opaque});      // wholly outside: nothing
  blend_cursor(frame, 4, 4, {0, 0, 3, 3, {0xffffffff}});  // too few texels: nothing
  EXPECT_EQ(bgr(frame, 4, 0, 0), (std::array{100, 100, 100}));
}

}  // namespace
}  // namespace desktop::testing
