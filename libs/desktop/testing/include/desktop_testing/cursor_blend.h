#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The cursor blended into a frame on the processor, as the capture once did: what a cursor drawn
// over a captured frame is compared with.

namespace desktop::testing {

// The cursor as XFixes gives it: premultiplied ARGB texels, its top-left corner in frame pixels.
struct PlacedCursor {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> argb;
};

// Blends the cursor over a B8G8R8X8 frame (rows of width * 4 bytes), clipped to the frame.
void blend_cursor(std::span<std::byte> frame, std::uint32_t width, std::uint32_t height,
                  const PlacedCursor& cursor);

}  // namespace desktop::testing
