/*
 * Two systems that turn this frame's key presses into `UiState` changes: one flips the menu's open
 * flag, the other collects keys for a binding.
 */
#include "controller_ui/menu_keys.h"

#include <algorithm>
#include <vector>

namespace orvale::controller_ui {

void toggle_menu_hotkey(
    engine::Res<Keys> keys,
    engine::Res<persistent_resources::Persistent<persistent_resources::InputController>> controller,
    engine::ResMut<data::UiState> ui_state) {
  const bool activated = persistent_resources::binding_just_activated(
      controller->get().key_bindings, persistent_resources::InputControllerAction::ToggleMenu,
      [&](const engine::KeyboardKey& key) { return keys->pressed(key); },
      [&](const engine::KeyboardKey& key) { return keys->just_pressed(key); });
  // The mutable access stays inside the branch, since it alone marks the resource as changed.
  if (activated) ui_state->menu_open = !ui_state->menu_open;
}

void handle_keyboard_input(engine::Res<Keys> keys, engine::ResMut<data::UiState> ui_state) {
  for (const engine::KeyboardKey& key : keys->get_just_pressed()) {
    std::vector<input_keys::KeyboardKey>& captured = ui_state->captured_keys;
    // Drops duplicates and keeps first-press order: with A captured, A and then B leave A, B.
    if (std::ranges::find(captured, key) == captured.end()) captured.push_back(key);
  }
}

}  // namespace orvale::controller_ui
