#pragma once

// The body of the menu window's page card: the page of the selected section. The Scene and
// Advanced pages, the texts shown while no glasses are connected and the "Enable passthrough"
// switch are drawn here; the other sections' pages are seams their features fill.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "controller_ui/menu_window.h"
#include "data/app_state.h"
#include "engine/engine.h"
#include "engine_scene/transform.h"
#include "persistent_resources/app_settings.h"
#include "persistent_resources/hand_tracking_settings.h"
#include "persistent_resources/immersive_scene.h"
#include "persistent_resources/persistent.h"

namespace orvale::controller_ui {

template <class R>
using Persisted = persistent_resources::Persistent<R>;

// A scene entity as the Scene page edits it.
struct SceneEntityRow {
  std::string_view name;  // its asset's name
  engine::Transform& transform;
};

// Pages of other features, drawn in their sections; empty until a feature fills its own.
struct MenuPageSeams {
  std::function<void()> display_page;
  std::function<void()> glasses_settings_page;
  std::function<void(bool passthrough_enabled)> passthrough_page;
  std::function<void(Persisted<persistent_resources::HandTrackingSettings>&)> hand_tracking_page;
  std::function<void()> show_key_bindings_page;
};

struct MainControlsInputs {
  engine::Commands& commands;
  data::AppState& app_state;
  Persisted<persistent_resources::AppSettings>& app_settings;
  Persisted<persistent_resources::HandTrackingSettings>& hand_tracking;
  Persisted<persistent_resources::ImmersiveScenePersistent>& immersive_scene;
  bool glasses_connected = false;
  std::vector<SceneEntityRow> scene_entities;  // in the engine's query order
  std::vector<engine::Entity> diagnostics_overlays;
  std::optional<engine::Entity> diagnostics_plane;
  const MenuPageSeams& seams;
};

void main_controls_page(MenuTab tab, MainControlsInputs& inputs);

// One scene entity's scale, position and rotation; true when its transform changed. A rotation
// moved to zero length keeps the one it had before this frame.
bool scene_entity_editor(std::string_view name, engine::Transform& transform);

}  // namespace orvale::controller_ui
