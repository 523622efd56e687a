#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace renderer {

// SPIR-V modules compiled from the GLSL sources at build time, by name: "mesh_vertex" (the vertex
// stage of every material), "unlit_fragment", "line_vertex", "line_fragment", "grid_vertex",
// "grid_fragment".
std::optional<std::span<const std::uint32_t>> embedded_shader(std::string_view name);

}  // namespace renderer
