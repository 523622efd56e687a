#include "openxr_binding/session_config.h"

#include <algorithm>

namespace openxr_binding {

OxrResult<Resolution> choose_resolution(const std::optional<std::vector<Resolution>>& wishes,
                                        const std::vector<ViewSize>& views) {
  const auto none = std::unexpected(oxr_error::NoAvailableViewConfiguration{});
  if (views.empty()) return none;
  if (!wishes) return Resolution{views.front().recommended_width, views.front().recommended_height};
  for (const auto& wish : *wishes) {
    if (std::ranges::any_of(views, [&](const ViewSize& v) {
          return v.recommended_width == wish.width && v.recommended_height == wish.height;
        })) {
      return wish;
    }
  }
  for (const auto& wish : *wishes) {
    if (std::ranges::any_of(views, [&](const ViewSize& v) {
          return v.max_width >= wish.width && v.max_height >= wish.height;
        })) {
      return wish;
    }
  }
  return none;
}

OxrResult<renderer::TextureFormat> choose_format(
    const std::optional<std::vector<renderer::TextureFormat>>& wishes,
    const std::vector<renderer::TextureFormat>& offered) {
  if (!wishes) {
    if (!offered.empty()) return offered.front();
  } else {
    for (const auto& wish : *wishes) {
      if (std::ranges::find(offered, wish) != offered.end()) return wish;
    }
  }
  return std::unexpected(oxr_error::NoAvailableFormat{});
}

OxrResult<XrEnvironmentBlendMode> choose_blend_mode(
    const std::vector<XrEnvironmentBlendMode>& wishes,
    const std::vector<XrEnvironmentBlendMode>& offered) {
  for (const auto wish : wishes) {
    if (std::ranges::find(offered, wish) != offered.end()) return wish;
  }
  return std::unexpected(oxr_error::NoAvailableBlendMode{});
}

}  // namespace openxr_binding
