#pragma once

// Images: 8-bit RGBA or BGRA pixels, or linear half-float RGBA ones (high dynamic range), rows
// from the top. A texture that is filled later (a display capture) starts as a reserved handle,
// then gets its size and pixels replaced in place.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/error.h"

namespace engine {

enum class ImageFormat { rgba8_srgb, rgba8_unorm, bgra8_srgb, bgra8_unorm, rgba16_float };

// 8 for rgba16_float (four IEEE half floats), else 4.
std::size_t bytes_per_pixel(ImageFormat format);

struct Image {
  // Larger sides are refused (no GPU takes them).
  static constexpr std::uint32_t kMaxSide = 16384;

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  ImageFormat format = ImageFormat::rgba8_srgb;
  std::vector<std::uint8_t> pixels;  // width × height × bytes_per_pixel(format) bytes

  // Every pixel set to `pixel` (in the format's byte order); 8-bit formats only.
  static Result<Image> filled(std::uint32_t width, std::uint32_t height, ImageFormat format,
                              std::array<std::uint8_t, 4> pixel);

  // A new size with all pixels zero.
  Result<> resize(std::uint32_t new_width, std::uint32_t new_height);
  // Exactly width × height × bytes_per_pixel(format) bytes.
  Result<> replace_pixels(std::span<const std::uint8_t> new_pixels);
};

}  // namespace engine
