#pragma once

// Materials: how a mesh is drawn. A material type names its shader, hands over its uniform
// block as bytes and lists its textures; the renderer draws any such type whose pipeline is
// registered under its shader name (engine_window::register_material).
//
//   struct ToonMaterial {                        // a custom material
//     static constexpr std::string_view shader = "toon";
//     ToonParams params;  // the uniform block, laid out as the shader has it
//     Handle<Image> texture;
//     std::span<const std::byte> uniform_block() const {
//       return std::as_bytes(std::span(&params, 1));
//     }
//     std::vector<Handle<Image>> textures() const { return {texture}; }
//   };
//   add_material<ToonMaterial>(app);
//   commands.spawn(Mesh3d{mesh}, MeshMaterial3d<ToonMaterial>{materials->add(...)}, Transform{});

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine_scene/assets.h"
#include "engine_scene/color.h"
#include "engine_scene/image.h"

namespace engine {

template <class M>
concept Material = requires(const M& material) {
  { M::shader } -> std::convertible_to<std::string_view>;
  { material.uniform_block() } -> std::convertible_to<std::span<const std::byte>>;
  { material.textures() } -> std::convertible_to<std::vector<Handle<Image>>>;
};

// A colour times an optional texture, without lighting.
struct UnlitMaterial {
  static constexpr std::string_view shader = "unlit";

  Color color = kWhite;
  Handle<Image> texture;  // none: the colour alone

  std::span<const std::byte> uniform_block() const {
    return std::as_bytes(std::span(&color.linear, 1));
  }
  std::vector<Handle<Image>> textures() const {
    return texture.is_valid() ? std::vector{texture} : std::vector<Handle<Image>>{};
  }
};

enum class AlphaMode : std::uint8_t { Opaque, Blend };

// A base colour with an emissive colour. Nothing is lit, so it draws in the emissive colour and
// its alpha; blended ones after the opaque meshes, depth tested but not written.
struct StandardMaterial {
  static constexpr std::string_view shader = "unlit";

  Color base_color = kWhite;
  Color emissive = kBlack;
  AlphaMode alpha_mode = AlphaMode::Opaque;

  std::string_view shader_name() const {
    return alpha_mode == AlphaMode::Blend ? "unlit_blended" : shader;
  }
  std::span<const std::byte> uniform_block() const {
    return std::as_bytes(std::span(&emissive.linear, 1));
  }
  std::vector<Handle<Image>> textures() const { return {}; }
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
