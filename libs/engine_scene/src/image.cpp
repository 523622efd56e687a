/*
 * Creates, resizes and refills pixel buffers, keeping `pixels` exactly as long as width, height
 * and format require. `filled` goes through `resize`, and `replace_pixels` accepts only data of
 * the expected length. Both changing methods check first, so a failure leaves the image as it was.
 */
#include "engine_scene/image.h"

#include <algorithm>

#include <fmt/format.h>

namespace engine {

namespace {
Result<> check_size(std::uint32_t width, std::uint32_t height) {
  if (width > Image::kMaxSide || height > Image::kMaxSide) {
    return fail(fmt::format("an image of {} x {} exceeds {} pixels a side", width, height,
                            Image::kMaxSide));
  }
  return {};
}

std::size_t byte_count(std::uint32_t width, std::uint32_t height, ImageFormat format) {
  // Widening the first factor makes the whole product a `size_t` calculation instead of a 32-bit
  // one.
  return std::size_t{width} * height * bytes_per_pixel(format);
}

}  // namespace

std::size_t bytes_per_pixel(ImageFormat format) {
  return format == ImageFormat::rgba16_float ? 8 : 4;
}

Result<Image> Image::filled(std::uint32_t width, std::uint32_t height, ImageFormat format,
                            std::array<std::uint8_t, 4> pixel) {
  // The pattern is four bytes, half of an `rgba16_float` pixel, so that format is turned away.
  if (bytes_per_pixel(format) != pixel.size()) return fail("a float image is not filled by bytes");
  Image image;
  // Has to precede `resize`, which works out the buffer's length from `format`.
  image.format = format;
  if (Result<> sized = image.resize(width, height); !sized) return std::unexpected(sized.error());
  for (std::size_t at = 0; at < image.pixels.size(); at += pixel.size()) {
    std::ranges::copy(pixel, image.pixels.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return image;
}

Result<> Image::resize(std::uint32_t new_width, std::uint32_t new_height) {
  if (Result<> checked = check_size(new_width, new_height); !checked) return checked;
  width = new_width;
  height = new_height;
  // Old contents are dropped, not rescaled: each byte is zero afterwards.
  pixels.assign(byte_count(width, height, format), 0);
  return {};
}

Result<> Image::replace_pixels(std::span<const std::uint8_t> new_pixels) {
  const std::size_t expected = byte_count(width, height, format);
  if (new_pixels.size() != expected) {
    return fail(fmt::format("{} bytes of pixels for a {} x {} image, which takes {}",
                            new_pixels.size(), width, height, expected));
  }
  pixels.assign(new_pixels.begin(), new_pixels.end());
  return {};
}

}  // namespace engine
