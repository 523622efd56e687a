#pragma once

// Materials: how a mesh is drawn. A material type names its shader, hands over its uniform
// block as bytes and lists its textures; the renderer draws any such type whose pipeline is
// registered under its shader name (engine_window::register_material). The textures are handed
// as a view of the material's own handles, so listing them each frame copies nothing.
//
//   struct ToonMaterial {                        // a custom material
//     static constexpr std::string_view shader = "toon";
//     ToonParams params;  // the uniform block, laid out as the shader has it
//     Handle<Image> texture;
//     std::span<const std::byte> uniform_block() const {
//       return std::as_bytes(std::span(&params, 1));
//     }
//     std::span<const Handle<Image>> textures() const { return {&texture, 1}; }
//   };
//   add_material<ToonMaterial>(app);
//   commands.spawn(Mesh3d{mesh}, MeshMaterial3d<ToonMaterial>{materials->add(...)}, Transform{});

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine_scene/assets.h"
#include "engine_scene/color.h"
#include "engine_scene/image.h"

namespace engine {

template <class M>
concept Material = requires(const M& material) {
  { M::shader } -> std::convertible_to<std::string_view>;
  { material.uniform_block() } -> std::convertible_to<std::span<const std::byte>>;
  { material.textures() } -> std::convertible_to<std::span<const Handle<Image>>>;
};

// A colour times an optional texture, without lighting.
struct UnlitMaterial {
  static constexpr std::string_view shader = "unlit";

  Color color = kWhite;
  Handle<Image> texture;  // none: the colour alone

  std::span<const std::byte> uniform_block() const {
    return std::as_bytes(std::span(&color.linear, 1));
  }
  std::span<const Handle<Image>> textures() const {
    return {&texture, texture.is_valid() ? 1u : 0u};
  }
};

enum class AlphaMode : std::uint8_t { Opaque, Blend, Mask };

// The standard material's uniform block, 48 bytes in uniform layout.
struct StandardParams {
  glm::vec4 base_color{1.0f};
  glm::vec4 emissive{0.0f, 0.0f, 0.0f, 1.0f};
  float alpha_cutoff = -1.0f;  // below it a fragment is dropped; negative: none is
  float unlit = 0.0f;          // 1: the base colour shows, 0: the emission alone
  float opaque = 1.0f;         // 1: alpha is written as 1
  float _pad = 0.0f;
};
static_assert(sizeof(StandardParams) == 48);

// A base colour (times its texture) with an emissive colour. Nothing is lit: a lit material
// draws in its emissive colour and alpha, an unlit one in its base colour (times its texture)
// plus the emission. Blended ones go after the opaque meshes, depth tested but not written;
// masked ones drop what is below the alpha cut-off.
struct StandardMaterial {
  static constexpr std::string_view shader = "standard";

  Color base_color = kWhite;
  Color emissive = kBlack;
  AlphaMode alpha_mode = AlphaMode::Opaque;
  Handle<Image> base_color_texture;  // none: the base colour alone
  float alpha_cutoff = 0.5f;         // with AlphaMode::Mask
  bool unlit = false;
  bool cull_back_faces = false;  // false: both faces are drawn

  // "standard", "standard_blended", each with "_culled" when back faces are culled.
  std::string_view shader_name() const;
  std::span<const std::byte> uniform_block() const;
  std::span<const Handle<Image>> textures() const {
    return {&base_color_texture, base_color_texture.is_valid() ? 1u : 0u};
  }

  // What uniform_block() hands out, filled by it (the frame loop is single-threaded).
  mutable StandardParams uniform_storage{};
};

template <Material M>
struct MeshMaterial3d {
  Handle<M> material;
};

template <Material M>
void add_material(App& app) {
  add_asset<M>(app);
}

}  // namespace engine
