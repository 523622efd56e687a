#pragma once

// How an engine material (a shader name, its uniform block as bytes and its textures) becomes a
// material of the renderer. The renderer draws these shaders:
//   "unlit"               16 bytes: the linear colour; the first texture, or none
//   "unlit_blended"       the same, drawn after the opaque meshes without writing depth
//   "gpu_panel_material"  16 bytes: GpuPanelParams; the first texture, or the fallback image

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine_scene/color.h"
#include "renderer/error.h"
#include "renderer/material.h"

namespace engine_window {

// Colours reach the shaders linear; sRGB targets encode them on write.
glm::vec4 shader_color(const engine::Color& color);

// An Error naming the shader for one the renderer does not draw or a uniform block of the wrong
// size.
renderer::Result<renderer::Material> bind_material(std::string_view shader,
                                                   std::span<const std::byte> uniform_block,
                                                   std::shared_ptr<renderer::Texture> texture);

}  // namespace engine_window
