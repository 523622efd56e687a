#include "desktop_testing/cursor_blend.h"

#include <algorithm>

namespace desktop::testing {

void blend_cursor(std::span<std::byte> frame, std::uint32_t width, std::uint32_t height,
                  const PlacedCursor& cursor) {
  if (cursor.argb.size() < std::size_t{cursor.width} * cursor.height) return;
  const std::int64_t x0 = std::max<std::int64_t>(cursor.left, 0);
  const std::int64_t y0 = std::max<std::int64_t>(cursor.top, 0);
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{cursor.left} + cursor.width, width);
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{cursor.top} + cursor.height, height);
  for (std::int64_t y = y0; y < y1; ++y) {
    for (std::int64_t x = x0; x < x1; ++x) {
      const std::uint32_t texel =
          cursor
              .argb[static_cast<std::size_t>((y - cursor.top) * cursor.width + (x - cursor.left))];
      const std::uint32_t alpha = texel >> 24;
      if (alpha == 0) continue;
      std::byte* pixel = &frame[static_cast<std::size_t>((y * width + x) * 4)];
      for (int channel = 0; channel < 3; ++channel) {
        const std::uint32_t source = (texel >> (8 * channel)) & 0xff;
        const std::uint32_t below = std::to_integer<std::uint32_t>(pixel[channel]);
        pixel[channel] =
            std::byte(std::min<std::uint32_t>(source + below * (255 - alpha) / 255, 255));
      }
    }
  }
}

}  // namespace desktop::testing
