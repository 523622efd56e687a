#pragma once

// The body of the menu window's page card: the page of the selected section. The Scene and
// Advanced pages, the texts shown while no glasses are connected and the "Enable passthrough"
// switch are drawn here; the other sections' pages are seams their features fill.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "common_kvo/fusion.h"
#include "common_kvo/orvale_display_setup.h"
#include "controller_ui/menu_window.h"
#include "data/app_state.h"
#include "data/glass_state_runtime.h"
#include "data/ui_state.h"
#include "data/video_renderer_info.h"
#include "engine/engine.h"
#include "engine_scene/material.h"
#include "engine_scene/mesh.h"
#include "engine_scene/transform.h"
#include "hand_detection/camera.h"
#include "ipc_messages/client_message.h"
#include "persistent_resources/app_settings.h"
#include "persistent_resources/glass_state_resource.h"
#include "persistent_resources/global_hotkeys.h"
#include "persistent_resources/hand_tracking_settings.h"
#include "persistent_resources/immersive_scene.h"
#include "persistent_resources/input_controller.h"
#include "persistent_resources/persistent.h"
#include "plugins/gpu_panel_material/gpu_panel_material.h"

namespace orvale::controller_ui {

template <class R>
using Persisted = persistent_resources::Persistent<R>;
using plugins::gpu_panel_material::GpuPanelMaterial;

// A scene entity as the Scene page edits it.
struct SceneEntityRow {
  std::string_view name;  // its asset's name
  engine::Transform& transform;
};

// A display panel as the display page edits it.
struct DisplayPanelRow {
  engine::Entity entity;
  engine::Transform& transform;
  data::VideoRendererInfo& info;
  const engine::MeshMaterial3d<GpuPanelMaterial>* material;  // may be absent
};

struct DisplayPageInputs {
  engine::Commands& commands;
  std::vector<DisplayPanelRow>& panels;  // in the engine's query order
  engine::Assets<engine::Mesh>& meshes;
  engine::Assets<GpuPanelMaterial>& materials;
  data::UiState& ui_state;
  data::AppState& app_state;
  Persisted<persistent_resources::AppSettings>& app_settings;
  engine::MessageWriter<ipc_messages::ClientMessage>& client_messages;
  Persisted<common_kvo::OrvaleDisplaySetup>& display_setups;
  const persistent_resources::InputController& key_bindings;
};

struct GlassesPageInputs {
  persistent_resources::GlassState& glass_state;
  data::GlassStateRuntime& runtime;
  engine::MessageWriter<common_kvo::FusionCommand>& fusion_commands;
  const Persisted<persistent_resources::AppSettings>& app_settings;
  engine::Commands& commands;
  engine::MessageWriter<ipc_messages::ClientMessage>& client_messages;
};

struct KeyBindingsPageInputs {
  Persisted<persistent_resources::GlobalHotKeys>& hot_keys;
  Persisted<persistent_resources::InputController>& key_bindings;
  data::UiState& ui_state;  // its capture fields
};

// The cameras the passthrough page lists, kept by the menu from frame to frame.
using CameraListCache = std::vector<hand_detection::CameraEntry>;

// Pages of other features, drawn in their sections with what the menu hands them; empty until a
// feature fills its own.
struct MenuPageSeams {
  std::function<void(DisplayPageInputs&)> display_page;
  std::function<void(GlassesPageInputs&)> glasses_settings_page;
  std::function<void(bool passthrough_enabled, CameraListCache&,
                     Persisted<persistent_resources::AppSettings>&)>
      passthrough_page;
  std::function<void(Persisted<persistent_resources::HandTrackingSettings>&)> hand_tracking_page;
  std::function<void(KeyBindingsPageInputs&)> show_key_bindings_page;
};

// The rows the pages edit, kept from frame to frame so their room is reused; refilled (after
// `clear`) each frame, never read across frames.
struct MenuRows {
  std::vector<DisplayPanelRow> display_panels;  // in the engine's query order
  std::vector<SceneEntityRow> scene_entities;   // in the engine's query order
  std::vector<engine::Entity> diagnostics_overlays;

  void clear() {
    display_panels.clear();
    scene_entities.clear();
    diagnostics_overlays.clear();
  }
};

struct MainControlsInputs {
  engine::Commands& commands;
  data::UiState& ui_state;
  data::AppState& app_state;
  Persisted<persistent_resources::AppSettings>& app_settings;
  Persisted<persistent_resources::HandTrackingSettings>& hand_tracking;
  Persisted<persistent_resources::ImmersiveScenePersistent>& immersive_scene;
  Persisted<persistent_resources::GlobalHotKeys>& hot_keys;
  Persisted<persistent_resources::InputController>& key_bindings;
  Persisted<common_kvo::OrvaleDisplaySetup>& display_setups;
  persistent_resources::GlassState* glass_state;  // null while no glasses are connected
  data::GlassStateRuntime& glass_runtime;
  engine::Assets<engine::Mesh>& meshes;
  engine::Assets<GpuPanelMaterial>& materials;
  engine::MessageWriter<ipc_messages::ClientMessage>& client_messages;
  engine::MessageWriter<common_kvo::FusionCommand>& fusion_commands;
  CameraListCache& cameras;
  std::vector<DisplayPanelRow>& display_panels;
  std::vector<SceneEntityRow>& scene_entities;
  std::vector<engine::Entity>& diagnostics_overlays;
  std::optional<engine::Entity> diagnostics_plane;
  const MenuPageSeams& seams;
};

void main_controls_page(MenuTab tab, MainControlsInputs& inputs);

// "Position" and its X, Y, Z sliders within ±range; true when one moved.
bool position_sliders(glm::vec3& translation, float range);
// "Rotation" and its X, Y, Z, W sliders; the quaternion is normalised right after a slider moved,
// and one moved to zero length keeps the rotation it had. True when one moved.
bool rotation_sliders(glm::quat& rotation);

// One scene entity's scale, position and rotation; true when its transform changed. A rotation
// moved to zero length keeps the one it had before this frame.
bool scene_entity_editor(std::string_view name, engine::Transform& transform);

}  // namespace orvale::controller_ui
