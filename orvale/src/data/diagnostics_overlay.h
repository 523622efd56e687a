#pragma once

// The diagnostics overlays: the plane they are children of, in drawing order, and each overlay
// with what it lists, its rows as last rebuilt and where it stands.

#include <chrono>
#include <optional>
#include <vector>

#include "data/diagnostics_rows.h"
#include "engine/engine.h"

namespace orvale::data {

struct DiagnosticsOverlayPlane {};

struct DiagnosticsOverlayPlacement {
  float right = 32.0f;  // pixels from the window's right edge
  float top = 32.0f;    // pixels from its top edge
  bool collapsed = false;
  std::chrono::nanoseconds header_pressed_at{0};  // of the press in progress
};

struct DiagnosticsOverlay {
  DiagnosticsOverlayDescription description;
  std::vector<DiagnosticsRow> rows;  // empty until the first rebuild
  DiagnosticsOverlayPlacement placement;
};

// Queues "Diagnostics" with the system figures, the plane's last child.
inline void spawn_system_info_overlay(engine::Commands& commands,
                                      std::optional<engine::Entity> plane) {
  engine::EntityCommands overlay =
      commands.spawn(DiagnosticsOverlay{.description = system_info_overlay()});
  if (plane) overlay.set_parent(*plane);
}

// The UiPass systems of the menu; the overlays are drawn after them.
inline constexpr engine::SystemSet AppMenuSystems{"AppMenuSystems"};

}  // namespace orvale::data
