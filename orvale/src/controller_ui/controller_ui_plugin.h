#pragma once

// The in-engine menu in the primary window's UI pass: the launcher, the centre window and its
// pages, drawn by `app_menu` while the global hot keys are loaded.

#include <optional>
#include <tuple>

#include "controller_ui/main_controls_page.h"
#include "data/app_state.h"
#include "data/diagnostics_overlay.h"
#include "data/scene_markers.h"
#include "data/start_options.h"
#include "data/ui_state.h"
#include "engine/engine.h"
#include "engine_window/ui.h"
#include "persistent_resources/glass_state_resource.h"
#include "persistent_resources/global_hotkeys.h"

namespace orvale::controller_ui {

using MenuDisplayPanels =
    engine::Query<engine::Entity, engine::Transform&, data::VideoRendererInfo&,
                  const engine::MeshMaterial3d<GpuPanelMaterial>*,
                  engine::Without<data::SceneComponent>>;
using MenuSceneEntities = engine::Query<const data::SceneComponent&, engine::Transform&,
                                        engine::Without<data::VideoRendererInfo>>;

// The menu's own state and what it is drawn with.
struct MenuInputs {
  engine::MainThreadResMut<engine_window::PrimaryUiContext> ui;
  engine::ResMut<data::UiState> ui_state;
  engine::ResMut<data::AppState> app_state;
  engine::Local<CameraListCache> cameras;
  engine::Local<MenuRows> rows;
  engine::Res<MenuPageSeams> seams;
  engine::Res<OrvaleArgs> args;
  using Params = std::tuple<decltype(ui), decltype(ui_state), decltype(app_state),
                            decltype(cameras), decltype(rows), decltype(seams), decltype(args)>;
};

// The stored settings the pages edit.
struct MenuSettings {
  engine::ResMut<Persisted<persistent_resources::AppSettings>> app_settings;
  engine::ResMut<Persisted<persistent_resources::HandTrackingSettings>> hand_tracking;
  engine::ResMut<Persisted<persistent_resources::ImmersiveScenePersistent>> scene;
  engine::ResMut<Persisted<persistent_resources::GlobalHotKeys>> hot_keys;
  engine::ResMut<Persisted<persistent_resources::InputController>> key_bindings;
  engine::ResMut<Persisted<common_kvo::OrvaleDisplaySetup>> display_setups;
  using Params = std::tuple<decltype(app_settings), decltype(hand_tracking), decltype(scene),
                            decltype(hot_keys), decltype(key_bindings), decltype(display_setups)>;
};

// The connected glasses' state; none while no glasses are connected.
struct MenuGlasses {
  std::optional<engine::ResMut<persistent_resources::GlassState>> state;
  engine::ResMut<data::GlassStateRuntime> runtime;
  using Params = std::tuple<decltype(state), decltype(runtime)>;
};

// The entities the pages edit, and the stores of the panels' meshes and materials.
struct MenuScene {
  engine::ResMut<engine::Assets<engine::Mesh>> meshes;
  engine::ResMut<engine::Assets<GpuPanelMaterial>> materials;
  MenuDisplayPanels panels;
  MenuSceneEntities entities;
  engine::Query<engine::Entity, engine::With<data::DiagnosticsOverlay>> overlays;
  engine::Query<engine::Entity, engine::With<data::DiagnosticsOverlayPlane>> plane;
  using Params = std::tuple<decltype(meshes), decltype(materials), decltype(panels),
                            decltype(entities), decltype(overlays), decltype(plane)>;
};

// What the pages send.
struct MenuMessages {
  engine::MessageWriter<engine::AppExit> exit;
  engine::MessageWriter<ipc_messages::ClientMessage> client;
  engine::MessageWriter<common_kvo::FusionCommand> fusion_commands;
  using Params = std::tuple<decltype(exit), decltype(client), decltype(fusion_commands)>;
};

// Without exactly one primary UI context the run fails before anything is drawn.
engine::Result<void> app_menu(MenuInputs menu, engine::Commands commands, MenuSettings settings,
                              MenuGlasses glasses, MenuScene scene, MenuMessages messages);

// The menu's condition beside the hot keys: the start-up screen is gone.
bool start_up_screen_gone(engine::Query<engine::Entity, engine::With<data::LoadingScreen>> loading);

struct ControllerUiPlugin {
  void build(engine::App& app) const;
};

}  // namespace orvale::controller_ui
