#pragma once

// A glTF scene (".gltf" with its buffers and images beside it, or a ".glb") read into plain
// records: the first scene's node tree with its transforms, the meshes' triangle primitives, the
// materials' base colour, texture, alpha mode and sidedness, and the images decoded to 8-bit
// RGBA. Files a ".gltf" names are read only from its own folder and below; every accessor, view,
// buffer, index and reference is checked, and images and totals have limits.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine_scene/image.h"
#include "engine_scene/material.h"
#include "engine_scene/mesh.h"
#include "engine_scene/transform.h"

namespace orvale::plugins::immersive_assets {

struct SceneLimits {
  std::uint64_t image_pixels = std::uint64_t{4096} * 4096;  // each image
  std::uint64_t total_image_bytes = std::uint64_t{512} << 20;
  std::uint64_t total_vertices = std::uint64_t{1} << 24;
  std::uint64_t total_indices = std::uint64_t{3} << 24;
  std::size_t nodes = 1u << 16;
  std::size_t depth = 64;
};

struct SceneMaterial {
  engine::Color base_color = engine::kWhite;
  std::optional<std::size_t> base_color_image;  // into SceneData::images
  engine::Color emissive = engine::kBlack;
  engine::AlphaMode alpha_mode = engine::AlphaMode::Opaque;
  float alpha_cutoff = 0.5f;
  bool double_sided = false;
};

struct ScenePrimitive {
  engine::Mesh mesh;
  std::optional<std::size_t> material;  // into SceneData::materials; none: plain white
};

struct SceneNode {
  engine::Transform transform;
  std::optional<std::size_t> mesh;  // into SceneData::meshes
  std::vector<SceneNode> children;
};

struct SceneData {
  std::vector<engine::Image> images;
  std::vector<SceneMaterial> materials;
  std::vector<std::vector<ScenePrimitive>> meshes;  // a mesh's triangle primitives
  std::vector<SceneNode> roots;
};

// The first scene (or every root node when the file names none) of the bytes of a glTF or GLB
// file; `folder` is where the files it names are looked for.
std::expected<SceneData, std::string> decode_gltf_scene(std::span<const std::byte> bytes,
                                                        const std::filesystem::path& folder,
                                                        const SceneLimits& limits = {});

}  // namespace orvale::plugins::immersive_assets
