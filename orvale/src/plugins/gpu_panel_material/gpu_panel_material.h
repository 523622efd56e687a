#pragma once

// The material every display panel is drawn with: its texture (the live capture) unlit with the
// desktop's cursor drawn over it, the corners outside a rounded rectangle discarded, in the
// opaque pass. Its shader is gpu_panel_material.frag beside this file; the plugin registers its
// pipeline.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine_scene/assets.h"
#include "engine_scene/image.h"
#include "renderer/material.h"

namespace orvale::plugins::gpu_panel_material {

// Uniform block of the panel material, 32 bytes in uniform layout.
struct GpuPanelParams {
  float corner_radius = 0.0f;  // in panel heights; 0 or less: square corners
  float aspect = 1.0f;         // panel width / panel height
  float _pad[2] = {0.0f, 0.0f};
  // The cursor's picture in texture coordinates: left, top, width, height; a width of 0 or less
  // draws no cursor.
  std::array<float, 4> cursor = {0.0f, 0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(GpuPanelParams) == 32);

struct GpuPanelMaterial {
  static constexpr std::string_view shader = "gpu_panel_material";

  GpuPanelParams params;
  // The picture (none: the fallback image), then the cursor's picture (premultiplied, its bytes
  // as they are, drawn at params.cursor; none: no cursor).
  std::array<engine::Handle<engine::Image>, 2> images;

  std::span<const std::byte> uniform_block() const { return std::as_bytes(std::span(&params, 1)); }
  // No cursor without a picture.
  std::span<const engine::Handle<engine::Image>> textures() const {
    const std::size_t named = !images[0].is_valid() ? 0 : images[1].is_valid() ? 2 : 1;
    return std::span(images).first(named);
  }
};

// Width / height; 1 for a panel whose height is not above the float epsilon.
float panel_aspect(glm::vec2 panel_size);

// Corners rounded by the given radius (clamped below at 0, NaN as 0), else by 0.015 panel
// heights; the aspect of the panel (1 for a panel without height); the panel's image.
GpuPanelMaterial panel_material(glm::vec2 panel_size, std::optional<float> corner_radius,
                                engine::Handle<engine::Image> texture);

// The material's pipeline: the shader, its 16-byte block, opaque and depth written.
std::shared_ptr<const renderer::MaterialPipeline> panel_pipeline();
// A panel as the renderer draws it; without a texture the fallback image (opaque white) shows.
renderer::Material renderer_panel(const GpuPanelParams& params,
                                  std::shared_ptr<renderer::Texture> texture,
                                  std::shared_ptr<renderer::Texture> cursor = {});

// The material's asset store, its pipeline, its extraction and its draw.
struct GpuPanelMaterialPlugin {
  void build(engine::App& app) const;
};

}  // namespace orvale::plugins::gpu_panel_material
