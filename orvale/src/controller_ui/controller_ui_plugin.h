#pragma once

// The in-engine menu in the primary window's UI pass: the launcher, the centre window and its
// pages, drawn by `app_menu` while the global hot keys are loaded.

#include "controller_ui/main_controls_page.h"
#include "data/app_state.h"
#include "data/diagnostics_overlay.h"
#include "data/ui_state.h"
#include "engine/engine.h"
#include "engine_window/ui.h"
#include "orvale/orvale_args.h"
#include "persistent_resources/glass_state_resource.h"
#include "persistent_resources/global_hotkeys.h"
#include "plugins/setup/setup_components.h"

namespace orvale::controller_ui {

using MenuDisplayPanels =
    engine::Query<engine::Entity, engine::Transform&, data::VideoRendererInfo&,
                  const engine::MeshMaterial3d<GpuPanelMaterial>*,
                  engine::Without<plugins::setup::SceneComponent>>;
using MenuSceneEntities = engine::Query<const plugins::setup::SceneComponent&, engine::Transform&,
                                        engine::Without<data::VideoRendererInfo>>;

// Without exactly one primary UI context the run fails before anything is drawn.
engine::Result<void> app_menu(
    engine::MainThreadResMut<engine_window::PrimaryUiContext> ui, engine::Commands commands,
    engine::ResMut<data::UiState> ui_state, engine::ResMut<data::AppState> app_state,
    engine::ResMut<engine::Assets<engine::Mesh>> meshes,
    engine::ResMut<engine::Assets<GpuPanelMaterial>> materials,
    engine::MessageWriter<engine::AppExit> exit,
    engine::ResMut<Persisted<persistent_resources::AppSettings>> app_settings,
    engine::ResMut<Persisted<persistent_resources::HandTrackingSettings>> hand_tracking,
    std::optional<engine::ResMut<persistent_resources::GlassState>> glass_state,
    engine::ResMut<Persisted<persistent_resources::ImmersiveScenePersistent>> scene,
    engine::ResMut<Persisted<persistent_resources::GlobalHotKeys>> hot_keys,
    engine::ResMut<Persisted<persistent_resources::InputController>> key_bindings,
    engine::ResMut<Persisted<common_kvo::OrvaleDisplaySetup>> display_setups,
    engine::ResMut<data::GlassStateRuntime> glass_runtime,
    engine::MessageWriter<ipc_messages::ClientMessage> client_messages,
    engine::MessageWriter<common_kvo::FusionCommand> fusion_commands, MenuDisplayPanels panels,
    MenuSceneEntities entities, engine::Local<CameraListCache> cameras,
    engine::Query<engine::Entity, engine::With<data::DiagnosticsOverlay>> overlays,
    engine::Query<engine::Entity, engine::With<data::DiagnosticsOverlayPlane>> plane,
    engine::Res<MenuPageSeams> seams, engine::Res<OrvaleArgs> args);

// The menu's condition beside the hot keys: the start-up screen is gone.
bool start_up_screen_gone(
    engine::Query<engine::Entity, engine::With<plugins::setup::LoadingScreen>> loading);

struct ControllerUiPlugin {
  void build(engine::App& app) const;
};

}  // namespace orvale::controller_ui
