#pragma once

// The controllers' materials: a base colour in sRGB and an emissive colour, drawn unlit in the
// emissive colour and alpha; blended ones after the opaque meshes.

#include <glm/vec4.hpp>

#include "engine_scene/material.h"

namespace orvale::plugins::openxr_controller {

inline engine::StandardMaterial blended(glm::vec4 base_srgba, glm::vec4 emissive) {
  return {engine::Color::srgba(base_srgba.r, base_srgba.g, base_srgba.b, base_srgba.a),
          engine::Color{emissive}, engine::AlphaMode::Blend};
}

inline engine::StandardMaterial opaque(glm::vec4 base_srgba, glm::vec4 emissive) {
  engine::StandardMaterial material = blended(base_srgba, emissive);
  material.alpha_mode = engine::AlphaMode::Opaque;
  return material;
}

}  // namespace orvale::plugins::openxr_controller
