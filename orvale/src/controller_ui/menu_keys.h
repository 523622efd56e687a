#pragma once

// The menu's keyboard systems in Update: while no key capture is pending the `ToggleMenu`
// binding opens and closes the centre window; while one is, the keys pressed are collected for
// the binding being edited instead.

#include "data/ui_state.h"
#include "engine/engine.h"
#include "engine_scene/input.h"
#include "persistent_resources/input_controller.h"
#include "persistent_resources/persistent.h"

namespace orvale::controller_ui {

using Keys = engine::ButtonInput<engine::KeyboardKey>;

// Flips `menu_open` in the frame the `ToggleMenu` combination is completed (all its keys held,
// one of them pressed in this frame); an empty combination never does. `UiState` is marked
// changed only when it flips.
void toggle_menu_hotkey(
    engine::Res<Keys> keys,
    engine::Res<persistent_resources::Persistent<persistent_resources::InputController>> controller,
    engine::ResMut<data::UiState> ui_state);

// Appends each key pressed in this frame that `captured_keys` lacks; `UiState` is marked changed
// for every key visited, and not at all in a frame without presses. Mouse buttons are not keys.
void handle_keyboard_input(engine::Res<Keys> keys, engine::ResMut<data::UiState> ui_state);

}  // namespace orvale::controller_ui
