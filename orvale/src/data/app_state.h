#pragma once

// The scene's run-time state shared by the engine's systems; not persisted.

#include <optional>

#include "engine/entity.h"

namespace orvale::data {

struct AppState {
  std::optional<engine::Entity> selected_display;  // the panel the pointer picked
  std::optional<engine::Entity> camera;            // the scene camera, once it exists
  bool panel_grab_enabled = true;
  bool show_recenter_hint = false;
  bool panels_in_view = false;
  bool monitor_tracking_done = false;  // stays true once set
};

}  // namespace orvale::data
