#pragma once

// Immersive asset files made by the tests: an OpenEXR image and a GLB scene of a textured cube.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_scene/mesh.h"

namespace orvale::plugins::immersive_assets::testing {

using Rgba8 = std::array<std::uint8_t, 4>;

// An RGBA half-float OpenEXR image: `upper` over the top half, `lower` over the bottom half.
void write_exr(const std::filesystem::path& file, int width, int height, std::array<float, 4> upper,
               std::array<float, 4> lower);

// A GLB holding one node (at `translation`) with the mesh (its positions, texture coordinates
// and indices), single-sided, whose texture is a 2 x 2 PNG (top-left, top-right, bottom-left,
// bottom-right texels).
std::string mesh_glb(const engine::Mesh& mesh, const std::array<Rgba8, 4>& texels,
                     std::array<double, 3> translation);
// The same with a unit cube, each face showing the whole texture.
std::string cube_glb(const std::array<Rgba8, 4>& texels, std::array<double, 3> translation);

void write_bytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace orvale::plugins::immersive_assets::testing
