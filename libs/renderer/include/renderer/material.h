#pragma once

#include <memory>
#include <variant>

#include <glm/vec4.hpp>

#include "renderer/texture.h"

namespace renderer {

// Base colour times the texture; without a texture the colour alone.
struct UnlitMaterial {
  glm::vec4 color{1.0f};
  std::shared_ptr<Texture> texture;
  // Drawn after the opaque meshes, over them by its alpha, depth tested but not written.
  bool blended = false;
};

// Uniform block of the panel material, 16 bytes in uniform layout.
struct GpuPanelParams {
  float corner_radius = 0.0f;  // in panel heights; 0 or less: square corners
  float aspect = 1.0f;         // panel width / panel height
  float _pad[2] = {0.0f, 0.0f};
};
static_assert(sizeof(GpuPanelParams) == 16);

// A display panel: its texture unlit, with the corners outside a rounded rectangle discarded.
// Without a texture the fallback image (opaque white) is shown.
struct GpuPanelMaterial {
  GpuPanelParams params;
  std::shared_ptr<Texture> texture;
};

using Material = std::variant<UnlitMaterial, GpuPanelMaterial>;

}  // namespace renderer
