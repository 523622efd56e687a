#pragma once

// What the application wishes of a session, in order of preference, and the choices made from
// the runtime's offers: the first wished value that is offered wins.

#include <cstdint>
#include <optional>
#include <vector>

#include "openxr_binding/instance.h"
#include "renderer/texture_format.h"

namespace openxr_binding {

struct Resolution {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const Resolution&) const = default;
};

struct OxrSessionConfig {
  std::vector<XrEnvironmentBlendMode> blend_modes{XR_ENVIRONMENT_BLEND_MODE_OPAQUE};
  std::optional<std::vector<renderer::TextureFormat>> formats =
      std::vector<renderer::TextureFormat>{renderer::TextureFormatKind::Rgba8UnormSrgb};
  std::optional<std::vector<Resolution>> resolutions;
};

struct ViewSize {
  std::uint32_t recommended_width = 0;
  std::uint32_t max_width = 0;
  std::uint32_t recommended_height = 0;
  std::uint32_t max_height = 0;
};

// Without wishes the first view's recommended size; else the first wish some view recommends,
// then the first wish that fits some view's maximum.
OxrResult<Resolution> choose_resolution(const std::optional<std::vector<Resolution>>& wishes,
                                        const std::vector<ViewSize>& views);
// Without wishes the first offered format; else the first wish offered.
OxrResult<renderer::TextureFormat> choose_format(
    const std::optional<std::vector<renderer::TextureFormat>>& wishes,
    const std::vector<renderer::TextureFormat>& offered);
OxrResult<XrEnvironmentBlendMode> choose_blend_mode(
    const std::vector<XrEnvironmentBlendMode>& wishes,
    const std::vector<XrEnvironmentBlendMode>& offered);

}  // namespace openxr_binding
