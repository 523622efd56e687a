#pragma once

// The key capture the hotkey and key-binding editors share: the row in edit mode of each
// (`UiState`'s capture targets) and the keys collected since an edit began. Save, Cancel and
// Clear in either editor end both edits.

#include <optional>

#include "common_kvo/hot_key_action.h"
#include "data/ui_state.h"
#include "persistent_resources/input_controller.h"

namespace orvale::data {

std::optional<common_kvo::HotKeyAction> editing_hotkey(const UiState& state);
std::optional<persistent_resources::InputControllerAction> editing_key_binding(
    const UiState& state);

// Puts the row in edit mode with no keys collected; the other editor's row keeps its own.
void start_editing(UiState& state, common_kvo::HotKeyAction action);
void start_editing(UiState& state, persistent_resources::InputControllerAction action);

// No row in edit mode, no keys collected.
void end_editing(UiState& state);

}  // namespace orvale::data
