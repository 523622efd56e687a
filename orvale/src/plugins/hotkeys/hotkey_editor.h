#pragma once

// The global hotkey editor at the top of the key bindings page: a row per action with its key
// combination (edited through the shared key capture) and its mouse button, the help lines, and
// the tools row. Every change is saved to "global_keybindings" at once; the hotkey listener reads
// the table each frame.

#include "common_kvo/hot_key_action.h"
#include "controller_ui/main_controls_page.h"
#include "data/ui_state.h"
#include "persistent_resources/global_hotkeys.h"

namespace orvale::controller_ui {

void show_hotkey_row(common_kvo::HotKeyAction action,
                     Persisted<persistent_resources::GlobalHotKeys>& hot_keys,
                     data::UiState& state);

// The four lines shown while `show_hotkey_help`.
void show_hotkey_help();

// "🔄 Reset to Defaults" and the "ℹ Help" toggle.
void show_hotkey_tools(Persisted<persistent_resources::GlobalHotKeys>& hot_keys,
                       bool& show_hotkey_help);

}  // namespace orvale::controller_ui
