#include "controller_ui/controller_ui_plugin.h"

#include "controller_ui/menu_frame.h"
#include "controller_ui/menu_keys.h"
#include "data/conditions.h"
#include "data/key_capture.h"
#include "data/remote_keyboard_input.h"

namespace orvale::controller_ui {

engine::Result<void> app_menu(MenuInputs menu, engine::Commands commands, MenuSettings settings,
                              MenuGlasses glasses, MenuScene scene, MenuMessages messages) {
  if (menu.ui->context == nullptr) return engine::fail("the primary UI context is gone");
  const std::expected<UiFonts, std::string> fonts = UiFonts::of(*menu.ui->context);
  if (!fonts) return engine::fail(fonts.error());

  data::UiState& ui_state = *menu.ui_state;
  MenuRows& rows = *menu.rows;
  rows.clear();
  Persisted<persistent_resources::AppSettings>& app_settings = *settings.app_settings;
  MainControlsInputs inputs{.commands = commands,
                            .ui_state = ui_state,
                            .app_state = *menu.app_state,
                            .app_settings = app_settings,
                            .hand_tracking = *settings.hand_tracking,
                            .immersive_scene = *settings.scene,
                            .hot_keys = *settings.hot_keys,
                            .key_bindings = *settings.key_bindings,
                            .display_setups = *settings.display_setups,
                            .glass_state = glasses.state ? &**glasses.state : nullptr,
                            .glass_runtime = *glasses.runtime,
                            .meshes = *scene.meshes,
                            .materials = *scene.materials,
                            .client_messages = messages.client,
                            .fusion_commands = messages.fusion_commands,
                            .cameras = *menu.cameras,
                            .display_panels = rows.display_panels,
                            .scene_entities = rows.scene_entities,
                            .diagnostics_overlays = rows.diagnostics_overlays,
                            .seams = *menu.seams};
  for (auto [entity, transform, info, material] : scene.panels)
    inputs.display_panels.push_back({entity, transform, info, material});
  for (auto [component, transform] : scene.entities)
    inputs.scene_entities.push_back({component.name, transform});
  for (engine::Entity overlay : scene.overlays)
    inputs.diagnostics_overlays.push_back(overlay);
  if (auto found = scene.plane.single()) inputs.diagnostics_plane = *found;

  persistent_resources::AppSettings& stored = app_settings.get_mut();
  ImVec2 position{stored.menu_position.first, stored.menu_position.second};
  MenuTab selected = static_cast<MenuTab>(ui_state.menu_tab);
  const SectionConditions conditions{.scene_entity_exists = !inputs.scene_entities.empty(),
                                     .passthrough_mode = menu.args->passthrough_mode,
                                     .hand_tracking = menu.args->hand_tracking};
  const bool was_open = ui_state.menu_open;
  const MenuFrameOutcome outcome =
      draw_menu_frame(*fonts, {position, ui_state.menu_open, selected}, conditions,
                      [&](MenuTab tab) { main_controls_page(tab, inputs); });
  // A closed window or another section hides the editors: an edit ends as Cancel would, else
  // its keys stay blocked while the capture is on.
  const bool editors_hidden =
      (was_open && !ui_state.menu_open) || selected != static_cast<MenuTab>(ui_state.menu_tab);
  if (editors_hidden && ui_state.capture_pending()) data::end_editing(ui_state);
  ui_state.menu_tab = static_cast<std::uint8_t>(selected);
  if (outcome.menu_position_changed) {
    stored.menu_position = {position.x, position.y};
    (void)app_settings.persist();
  }
  if (outcome.exit_clicked) messages.exit.write(engine::AppExit::success());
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
