#pragma once

// The renderer's texture formats and the Vulkan formats of a runtime's swapchains: the same
// components in the same order, bit widths, numeric type and colour encoding.

#include <cstdint>
#include <optional>

#include "renderer/texture_format.h"

namespace openxr_binding {

std::optional<renderer::TextureFormat> vulkan_format_to_texture_format(std::uint32_t format);
std::optional<std::uint32_t> texture_format_to_vulkan_format(renderer::TextureFormat format);

}  // namespace openxr_binding
