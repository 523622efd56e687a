#include "engine_window/material_binding.h"

#include <cstring>

#include <fmt/format.h>

namespace engine_window {

glm::vec4 shader_color(const engine::Color& color) {
  return color.linear;
}

renderer::Result<renderer::Material> bind_material(std::string_view shader,
                                                   std::span<const std::byte> uniform_block,
                                                   std::shared_ptr<renderer::Texture> texture) {
  constexpr std::size_t kBlockSize = 16;
  static_assert(sizeof(glm::vec4) == kBlockSize && sizeof(renderer::GpuPanelParams) == kBlockSize);
  const bool blended = shader == "unlit_blended";
  const bool unlit = blended || shader == "unlit";
  if (!unlit && shader != "gpu_panel_material") {
    return std::unexpected(renderer::Error{fmt::format("the renderer has no shader '{}'", shader)});
  }
  if (uniform_block.size() != kBlockSize) {
    return std::unexpected(
        renderer::Error{fmt::format("the uniform block of shader '{}' has {} bytes, expected {}",
                                    shader, uniform_block.size(), kBlockSize)});
  }
  if (unlit) {
    engine::Color linear;
    std::memcpy(&linear.linear, uniform_block.data(), kBlockSize);
    return renderer::UnlitMaterial{shader_color(linear), std::move(texture), blended};
  }
  renderer::GpuPanelParams params;
  std::memcpy(&params, uniform_block.data(), kBlockSize);
  return renderer::GpuPanelMaterial{params, std::move(texture)};
}

}  // namespace engine_window
