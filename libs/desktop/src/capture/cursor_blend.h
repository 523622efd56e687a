#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace desktop::capture {

// The cursor as XFixes gives it: premultiplied ARGB texels, its top-left corner in frame pixels.
struct CursorImage {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> argb;
};

// Blends the cursor over a B8G8R8X8 frame (rows of width * 4 bytes), clipped to the frame.
void blend_cursor(std::span<std::byte> frame, std::uint32_t width, std::uint32_t height,
                  const CursorImage& cursor);

}  // namespace desktop::capture
