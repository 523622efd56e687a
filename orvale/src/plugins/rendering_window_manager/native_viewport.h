#pragma once

// What the viewport fit remembers between frames.

#include <optional>

#include <glm/vec2.hpp>

namespace orvale::plugins::rendering_window_manager {

// The engine window's physical size at the last fit; none until a fit, or to fit again.
struct NativeViewportFitTracker {
  std::optional<glm::uvec2> last_fit;
};

}  // namespace orvale::plugins::rendering_window_manager
