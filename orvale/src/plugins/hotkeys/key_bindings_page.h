#pragma once

// The Key Bindings section: the global hotkey editor, the four speed and sensitivity sliders,
// the fixed notes on the mouse, and a row per engine-window action with its key combination,
// edited through the shared key capture. Every change is saved to "orvale_keybindings" at once.

#include "controller_ui/main_controls_page.h"
#include "data/ui_state.h"
#include "persistent_resources/input_controller.h"

namespace orvale::controller_ui {

void show_key_bindings_page(KeyBindingsPageInputs& inputs);

// Fills the menu's Key Bindings seam with this page, when the menu is there.
void give_menu_key_bindings_page(engine::App& app);

// Clear stores an empty list rather than dropping the entry: start-up gives an action without an
// entry its default keys again.
void show_key_binding_row(persistent_resources::InputControllerAction action, data::UiState& state,
                          Persisted<persistent_resources::InputController>& controller);

}  // namespace orvale::controller_ui
