#pragma once

// A material of the tests' own with its own shader, drawn as any material added to the renderer:
// its texture (the fallback image without one), opaque, with a square cut from each corner.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "renderer/material.h"

namespace renderer::testing {

// The tests' SPIR-V modules by name: "corner_cut".
std::optional<std::span<const std::uint32_t>> test_shader(std::string_view name);

// The uniform block: the side of the square cut from each corner, in texture coordinates.
struct CornerCutParams {
  float corner = 0.0f;
  float pad[3] = {0.0f, 0.0f, 0.0f};
};

std::shared_ptr<const MaterialPipeline> corner_cut_pipeline();
Material corner_cut_material(std::shared_ptr<Texture> texture, float corner = 0.0f);

}  // namespace renderer::testing
