/*
 * Sizes a display's panel in the scene and prints the figures. The panel's shape follows the
 * display's own width and height even when a capture size is known; that size replaces just
 * rendering_size.
 */
#include "capture_targets/panel_size.h"

#include <fmt/format.h>

#include <algorithm>

namespace capture_targets {

glm::vec2 panel_size(const common_kvo::RenderingWindow& window, float base_size) {
  const auto width = static_cast<float>(window.width);
  const auto height = static_cast<float>(window.height);
  const float longer = std::max(width, height);
  // Returning here keeps a display of 0 x 0 from dividing by zero below.
  if (longer <= 0.0f) return glm::vec2(0.0f);
  // For 1920 x 1080 and a base of 15 the longer side becomes about 2 and the shorter about 1.125.
  const float scale = base_size * 0.13333334f / longer;
  return {scale * width, scale * height};
}

PanelSizing panel_sizing(const common_kvo::RenderingWindow& window,
                         std::optional<desktop::Dimensions> capture_output_size, float base_size,
                         std::ostream& out) {
  PanelSizing sizing;
  // This is the fallback that remains when no capture target was found; the panel is still
  // computed in that case.
  sizing.rendering_size = {window.width, window.height};
  if (capture_output_size) {
    out << fmt::format("Output frame size: {} x {}, Rendering frame size: {} x {}",
                       capture_output_size->width, capture_output_size->height, window.width,
                       window.height)
        << std::endl;
    sizing.rendering_size = *capture_output_size;
  } else {
    out << "Target not found for screen capture" << std::endl;
  }
  sizing.panel_size = panel_size(window, base_size);
  out << fmt::format("VideoDecoderSize: {} x {}", sizing.panel_size.x, sizing.panel_size.y)
      << std::endl;
  return sizing;
}

}  // namespace capture_targets
