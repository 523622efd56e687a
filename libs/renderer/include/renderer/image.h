#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "renderer/error.h"

namespace renderer {

// Pixels read back from a render target: RGBA, 8 bits per channel, rows from the top.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;

  std::array<std::uint8_t, 4> pixel(std::uint32_t x, std::uint32_t y) const {
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

Result<void> write_png(const Image& image, const std::filesystem::path& path);

}  // namespace renderer
