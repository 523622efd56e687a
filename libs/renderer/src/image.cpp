/*
 * Writes an RGBA image to a PNG file, refusing one whose byte count does not fit its size.
 */
#include "renderer/image.h"

#include <fmt/core.h>
#include <stb_image_write.h>

namespace renderer {

Result<void> write_png(const Image& image, const std::filesystem::path& path) {
  // Widening width first keeps the product from wrapping in 32 bits; a 2x3 image needs 2 * 3 * 4 =
  // 24 bytes.
  if (image.width == 0 || image.height == 0 ||
      image.rgba.size() != std::size_t{image.width} * image.height * 4) {
    return std::unexpected(Error{"the image is empty or its pixels do not match its size"});
  }
  int stride = static_cast<int>(image.width * 4);
  // stb reports failure by returning 0, without a reason.
  if (stbi_write_png(path.c_str(), static_cast<int>(image.width), static_cast<int>(image.height), 4,
                     image.rgba.data(), stride) == 0) {
    return std::unexpected(Error{fmt::format("cannot write {}", path.string())});
  }
  return {};
}

}  // namespace renderer
