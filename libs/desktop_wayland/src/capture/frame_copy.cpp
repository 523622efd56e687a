#include "capture/frame_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace desktop_wayland {

std::expected<ChunkLayout, std::string> crop_chunk(ChunkLayout chunk, desktop::Dimensions size,
                                                   desktop::Area crop) {
  const auto fits = [](std::int32_t start, std::uint32_t length, std::uint32_t whole) {
    return start >= 0 && length > 0 && std::uint64_t(start) + length <= whole;
  };
  if (!fits(crop.x, crop.width, size.width) || !fits(crop.y, crop.height, size.height)) {
    return std::unexpected("a crop of " + std::to_string(crop.width) + "x" +
                           std::to_string(crop.height) + " at " + std::to_string(crop.x) + "," +
                           std::to_string(crop.y) + " in a frame of " + std::to_string(size.width) +
                           "x" + std::to_string(size.height));
  }
  if (chunk.stride < 0) return std::unexpected("a negative stride");
  const std::uint64_t skipped =
      std::uint64_t(crop.y) * std::uint64_t(chunk.stride) + std::uint64_t(crop.x) * 4;
  if (skipped > chunk.size || chunk.offset + skipped > UINT32_MAX) {
    return std::unexpected("a crop past the chunk's bytes");
  }
  return ChunkLayout{static_cast<std::uint32_t>(chunk.offset + skipped),
                     static_cast<std::uint32_t>(chunk.size - skipped), chunk.stride};
}

std::expected<void, std::string> copy_frame(std::span<const std::byte> mapped, ChunkLayout chunk,
                                            std::uint32_t width, std::uint32_t height,
                                            std::span<std::byte> into) {
  if (width == 0 || height == 0) return std::unexpected("an empty frame");
  const std::uint64_t row = std::uint64_t{width} * 4;
  if (chunk.stride < 0 || static_cast<std::uint64_t>(chunk.stride) < row) {
    return std::unexpected("a stride of " + std::to_string(chunk.stride) + " bytes for rows of " +
                           std::to_string(row));
  }
  // With a stride below 2^31 and 32-bit heights and offsets, nothing here overflows 64 bits.
  const std::uint64_t valid_end =
      std::min<std::uint64_t>(mapped.size(), std::uint64_t{chunk.offset} + chunk.size);
  const std::uint64_t frame_end =
      std::uint64_t{chunk.offset} + std::uint64_t(chunk.stride) * (height - 1) + row;
  if (frame_end > valid_end) {
    return std::unexpected("a frame of " + std::to_string(frame_end) + " bytes in a buffer of " +
                           std::to_string(valid_end));
  }
  if (into.size() < row * height) return std::unexpected("a frame larger than its texture");
  const std::byte* from = mapped.data() + chunk.offset;
  if (static_cast<std::uint64_t>(chunk.stride) == row) {
    std::memcpy(into.data(), from, row * height);
    return {};
  }
  for (std::uint32_t y = 0; y < height; ++y) {
    std::memcpy(into.data() + row * y, from + std::uint64_t(chunk.stride) * y, row);
  }
  return {};
}

}  // namespace desktop_wayland
