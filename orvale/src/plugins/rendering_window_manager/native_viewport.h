#pragma once

// What the viewport fit of native head tracking works from: each panel's unfitted place and size,
// and the window size of the last fit.

#include <optional>

#include <glm/vec2.hpp>

namespace orvale::plugins::rendering_window_manager {

// The engine window's physical size at the last fit; none until a fit, or to fit again.
struct NativeViewportFitTracker {
  std::optional<glm::uvec2> last_fit;
};

// A panel's size and centre in the layout as it was placed, before the fit scaled it (scene
// units). Only panels that carry it are fitted.
struct NativeViewportBaseline {
  float width = 0.0f;
  float height = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

}  // namespace orvale::plugins::rendering_window_manager
