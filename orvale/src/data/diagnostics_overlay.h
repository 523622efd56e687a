#pragma once

// The diagnostics overlays: the plane they are children of, in drawing order, and each overlay
// with what it lists, its rows as last rebuilt and where it stands.

#include <optional>
#include <vector>

#include "controller_ui/diagnostics_overlay.h"
#include "data/diagnostics_rows.h"
#include "engine/engine.h"

namespace orvale::data {

struct DiagnosticsOverlayPlane {};

struct DiagnosticsOverlay {
  controller_ui::DiagnosticsOverlayDescription description;
  std::vector<controller_ui::DiagnosticsRow> rows;  // empty until the first rebuild
  controller_ui::DiagnosticsOverlayPlacement placement;
};

// Queues "Diagnostics" with the system figures, the plane's last child.
inline void spawn_system_info_overlay(engine::Commands& commands,
                                      std::optional<engine::Entity> plane) {
  engine::EntityCommands overlay =
      commands.spawn(DiagnosticsOverlay{.description = controller_ui::system_info_overlay()});
  if (plane) overlay.set_parent(*plane);
}

// The UiPass systems of the menu; the overlays are drawn after them.
inline constexpr engine::SystemSet AppMenuSystems{"AppMenuSystems"};

}  // namespace orvale::data
