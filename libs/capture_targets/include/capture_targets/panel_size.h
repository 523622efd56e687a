#pragma once

// The sizes of a display's panel in the scene.

#include <glm/vec2.hpp>
#include <optional>
#include <ostream>

#include "common_kvo/rendering_window.h"
#include "desktop/geometry.h"

namespace capture_targets {

struct PanelSizing {
  desktop::Dimensions rendering_size;  // what the capture reports, else the display's size
  glm::vec2 panel_size{0.0f};          // scene units; the longer side is 2/15 of the base
};

// The panel of a display with the display's aspect ratio, its longer side 2/15 of `base_size`;
// empty for a display without a size.
glm::vec2 panel_size(const common_kvo::RenderingWindow& window, float base_size);

// The panel of a display whose capture reports `capture_output_size` (none: no capture target
// was found), with the display's aspect ratio. Prints the output size (or that no target was
// found) and the panel size on `out`, one line each. A display without a size gets an empty
// panel.
PanelSizing panel_sizing(const common_kvo::RenderingWindow& window,
                         std::optional<desktop::Dimensions> capture_output_size, float base_size,
                         std::ostream& out);

}  // namespace capture_targets
