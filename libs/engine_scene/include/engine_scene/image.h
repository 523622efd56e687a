#pragma once

// Images: 8-bit RGBA or BGRA pixels, rows from the top. A texture that is filled later (a display
// capture) starts as a reserved handle, then gets its size and pixels replaced in place.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/error.h"

namespace engine {

enum class ImageFormat { rgba8_srgb, rgba8_unorm, bgra8_srgb, bgra8_unorm };

struct Image {
  // Larger sides are refused (no GPU takes them).
  static constexpr std::uint32_t kMaxSide = 16384;
  static constexpr std::size_t kBytesPerPixel = 4;

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  ImageFormat format = ImageFormat::rgba8_srgb;
  std::vector<std::uint8_t> pixels;  // width × height × 4 bytes

  // Every pixel set to `pixel` (in the format's byte order).
  static Result<Image> filled(std::uint32_t width, std::uint32_t height, ImageFormat format,
                              std::array<std::uint8_t, 4> pixel);

  // A new size with all pixels zero.
  Result<> resize(std::uint32_t new_width, std::uint32_t new_height);
  // Exactly width × height × 4 bytes.
  Result<> replace_pixels(std::span<const std::uint8_t> new_pixels);
};

}  // namespace engine
