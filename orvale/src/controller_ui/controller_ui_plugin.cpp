#include "controller_ui/controller_ui_plugin.h"

#include "controller_ui/menu_frame.h"
#include "controller_ui/menu_keys.h"
#include "data/conditions.h"
#include "data/key_capture.h"
#include "data/remote_keyboard_input.h"

namespace orvale::controller_ui {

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
    engine::Res<MenuPageSeams> seams, engine::Res<OrvaleArgs> args) {
  if (ui->context == nullptr) return engine::fail("the primary UI context is gone");
  const std::expected<UiFonts, std::string> fonts = UiFonts::of(*ui->context);
  if (!fonts) return engine::fail(fonts.error());

  MainControlsInputs inputs{.commands = commands,
                            .ui_state = *ui_state,
                            .app_state = *app_state,
                            .app_settings = *app_settings,
                            .hand_tracking = *hand_tracking,
                            .immersive_scene = *scene,
                            .hot_keys = *hot_keys,
                            .key_bindings = *key_bindings,
                            .display_setups = *display_setups,
                            .glass_state = glass_state ? &**glass_state : nullptr,
                            .glass_runtime = *glass_runtime,
                            .meshes = *meshes,
                            .materials = *materials,
                            .client_messages = client_messages,
                            .fusion_commands = fusion_commands,
                            .cameras = *cameras,
                            .seams = *seams};
  for (auto [entity, transform, info, material] : panels)
    inputs.display_panels.push_back({entity, transform, info, material});
  for (auto [component, transform] : entities)
    inputs.scene_entities.push_back({component.name, transform});
  for (engine::Entity overlay : overlays)
    inputs.diagnostics_overlays.push_back(overlay);
  if (auto found = plane.single()) inputs.diagnostics_plane = *found;

  persistent_resources::AppSettings& settings = app_settings->get_mut();
  ImVec2 position{settings.menu_position.first, settings.menu_position.second};
  MenuTab selected = static_cast<MenuTab>(ui_state->menu_tab);
  const SectionConditions conditions{.scene_entity_exists = !inputs.scene_entities.empty(),
                                     .passthrough_mode = args->passthrough_mode,
                                     .hand_tracking = args->hand_tracking};
  const bool was_open = ui_state->menu_open;
  const MenuFrameOutcome outcome =
      draw_menu_frame(*fonts, {position, ui_state->menu_open, selected}, conditions,
                      [&](MenuTab tab) { main_controls_page(tab, inputs); });
  // A closed window or another section hides the editors: an edit ends as Cancel would, else
  // its keys stay blocked while the capture is on.
  const bool editors_hidden =
      (was_open && !ui_state->menu_open) || selected != static_cast<MenuTab>(ui_state->menu_tab);
  if (editors_hidden && ui_state->capture_pending()) data::end_editing(*ui_state);
  ui_state->menu_tab = static_cast<std::uint8_t>(selected);
  if (outcome.menu_position_changed) {
    settings.menu_position = {position.x, position.y};
    (void)app_settings->persist();
  }
  if (outcome.exit_clicked) exit.write(engine::AppExit::success());
  return {};
}

bool start_up_screen_gone(
    engine::Query<engine::Entity, engine::With<data::LoadingScreen>> loading) {
  return loading.empty();
}

void ControllerUiPlugin::build(engine::App& app) const {
  app.init_resource<MenuPageSeams>();
  // Not over the start-up screen: until it goes the window may still take its full-screen size,
  // and a launcher kept inside the smaller one would lose its stored place.
  app.add_systems(
      engine::UiPass,
      engine::fn<app_menu>
          .run_if(engine::resource_exists<Persisted<persistent_resources::GlobalHotKeys>>())
          .run_if(engine::fn<start_up_screen_gone>)
          .in_set(data::AppMenuSystems));
  // After the UI host's keys reach the keyboard state, so they count in the frame they came.
  app.add_systems(
      engine::Update,
      engine::group(engine::fn<handle_keyboard_input>.run_if(engine::fn<data::ui_capture_active>),
                    engine::fn<toggle_menu_hotkey>.run_if(engine::fn<data::ui_capture_inactive>))
          .after(engine::fn<data::apply_remote_keyboard_input>));
}

}  // namespace orvale::controller_ui
