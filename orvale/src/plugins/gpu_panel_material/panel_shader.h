#pragma once

// The panel material's SPIR-V, compiled from gpu_panel_material.frag at build time, by name:
// "gpu_panel_material".

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace orvale::plugins::gpu_panel_material {

std::optional<std::span<const std::uint32_t>> panel_shader(std::string_view name);

}  // namespace orvale::plugins::gpu_panel_material
