#pragma once

// A PipeWire buffer's frame copied into a tightly packed B8G8R8X8 frame, after checking that
// every row the buffer's header describes lies inside the memory it maps.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "desktop/geometry.h"

namespace desktop_wayland {

// What a buffer's chunk says of its bytes.
struct ChunkLayout {
  std::uint32_t offset = 0;  // of the first row in the mapped memory
  std::uint32_t size = 0;    // of the valid bytes from `offset`
  std::int32_t stride = 0;   // bytes from one row to the next
};

// The chunk of the area `crop` of a frame of `size` laid out as `chunk`: the offset of the area's
// first pixel, the valid bytes from there, the same stride. Fails when the area is empty, reaches
// outside the frame, or its offset does not fit.
std::expected<ChunkLayout, std::string> crop_chunk(ChunkLayout chunk, desktop::Dimensions size,
                                                   desktop::Area crop);

// Copies `height` rows of `width` 4-byte pixels from `mapped` (the buffer's memory, its whole
// mapped size) into `into` (width * 4 * height bytes). Fails, copying nothing, when the frame is
// empty, the stride is shorter than a row, a row lies past the chunk's valid bytes or the
// mapping, or `into` is too small.
std::expected<void, std::string> copy_frame(std::span<const std::byte> mapped, ChunkLayout chunk,
                                            std::uint32_t width, std::uint32_t height,
                                            std::span<std::byte> into);

}  // namespace desktop_wayland
