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
#include "persistent_resources/glasses_settings.h"
#include "persistent_resources/global_hotkeys.h"
#include "plugins/setup/setup_components.h"

namespace orvale::controller_ui {

// Without exactly one primary UI context the run fails before anything is drawn.
engine::Result<void> app_menu(
    engine::MainThreadResMut<engine_window::PrimaryUiContext> ui, engine::Commands commands,
    engine::ResMut<data::UiState> ui_state, engine::ResMut<data::AppState> app_state,
    engine::ResMut<Persisted<persistent_resources::AppSettings>> app_settings,
    engine::ResMut<Persisted<persistent_resources::HandTrackingSettings>> hand_tracking,
    engine::ResMut<Persisted<persistent_resources::ImmersiveScenePersistent>> scene,
    std::optional<engine::Res<persistent_resources::GlassState>> glasses,
    engine::Res<MenuPageSeams> seams, engine::Res<OrvaleArgs> args,
    engine::MessageWriter<engine::AppExit> exit,
    engine::Query<const plugins::setup::SceneComponent&, engine::Transform&> entities,
    engine::Query<engine::Entity, engine::With<data::DiagnosticsOverlay>> overlays,
    engine::Query<engine::Entity, engine::With<data::DiagnosticsOverlayPlane>> plane);

// The menu's condition beside the hot keys: the start-up screen is gone.
bool start_up_screen_gone(
    engine::Query<engine::Entity, engine::With<plugins::setup::LoadingScreen>> loading);

struct ControllerUiPlugin {
  void build(engine::App& app) const;
};

}  // namespace orvale::controller_ui
