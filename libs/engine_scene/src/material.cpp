/*
 * Translates material settings into a shader name and the uniform bytes that go with it, with the
 * alpha mode shaping both.
 */
#include "engine_scene/material.h"

namespace engine {

std::string_view StandardMaterial::shader_name() const {
  const bool blended = alpha_mode == AlphaMode::Blend;
  if (cull_back_faces) return blended ? "standard_blended_culled" : "standard_culled";
  return blended ? "standard_blended" : shader;
}

std::span<const std::byte> StandardMaterial::uniform_block() const {
  // The returned span points into `uniform_storage`, so the next call overwrites its contents and
  // it must not outlive the material.
  uniform_storage = StandardParams{
      .base_color = base_color.linear,
      .emissive = emissive.linear,
      .alpha_cutoff = alpha_mode == AlphaMode::Mask ? alpha_cutoff : -1.0f,
      .unlit = unlit ? 1.0f : 0.0f,
      .opaque = alpha_mode == AlphaMode::Blend ? 0.0f : 1.0f,
  };
  return std::as_bytes(std::span(&uniform_storage, 1));
}

}  // namespace engine
