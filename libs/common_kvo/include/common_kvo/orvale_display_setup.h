#pragma once

// The user's saved display layouts: for every layout name, its panels with their placement.
// Kept in the settings file "orvale_display_setups".

#include <string>
#include <unordered_map>
#include <vector>

#include "common_kvo/rendering_window.h"
#include "common_kvo/transform.h"
#include "json/json.h"

namespace common_kvo {

inline constexpr float kDefaultCornerRadius = 0.015f;

struct ArDisplaySetupState {
  Transform transform;
  RenderingWindow rendering_window;
  float curvature = 0;
  float corner_radius = kDefaultCornerRadius;
  friend bool operator==(const ArDisplaySetupState&, const ArDisplaySetupState&) = default;
};

// Layout names are compared exactly; storing under an existing name replaces its list. The
// entries have no order.
struct OrvaleDisplaySetup {
  std::unordered_map<std::string, std::vector<ArDisplaySetupState>> setups;
  friend bool operator==(const OrvaleDisplaySetup&, const OrvaleDisplaySetup&) = default;
};

}  // namespace common_kvo

template <>
struct json::Describe<common_kvo::ArDisplaySetupState> {
  using T = common_kvo::ArDisplaySetupState;
  static constexpr std::string_view name = "ArDisplaySetupState";
  static constexpr auto fields =
      std::tuple{json::field("transform", &T::transform),
                 json::field("rendering_window", &T::rendering_window),
                 json::field("curvature", &T::curvature),
                 json::field("corner_radius", &T::corner_radius, common_kvo::kDefaultCornerRadius)};
};

template <>
struct json::Describe<common_kvo::OrvaleDisplaySetup> {
  static constexpr std::string_view name = "OrvaleDisplaySetup";
  static constexpr auto fields =
      std::tuple{json::field("setups", &common_kvo::OrvaleDisplaySetup::setups)};
};
