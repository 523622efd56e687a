#pragma once

// The material every display panel is drawn with: its texture (the live capture) unlit, the
// corners outside a rounded rectangle discarded, in the opaque pass. The renderer holds its
// shader, "gpu_panel_material".

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine_scene/assets.h"
#include "engine_scene/image.h"
#include "renderer/material.h"

namespace orvale::plugins::gpu_panel_material {

using renderer::GpuPanelParams;

struct GpuPanelMaterial {
  static constexpr std::string_view shader = "gpu_panel_material";

  GpuPanelParams params;
  engine::Handle<engine::Image> texture;  // none: the fallback image

  std::span<const std::byte> uniform_block() const { return std::as_bytes(std::span(&params, 1)); }
  std::vector<engine::Handle<engine::Image>> textures() const {
    return texture.is_valid() ? std::vector{texture} : std::vector<engine::Handle<engine::Image>>{};
  }
};

// Width / height; 1 for a panel whose height is not above the float epsilon.
float panel_aspect(glm::vec2 panel_size);

// Corners rounded by the given radius (clamped below at 0, NaN as 0), else by 0.015 panel
// heights; the aspect of the panel (1 for a panel without height); the panel's image.
GpuPanelMaterial panel_material(glm::vec2 panel_size, std::optional<float> corner_radius,
                                engine::Handle<engine::Image> texture);

// The material's asset store, its extraction and its draw.
struct GpuPanelMaterialPlugin {
  void build(engine::App& app) const;
};

}  // namespace orvale::plugins::gpu_panel_material
