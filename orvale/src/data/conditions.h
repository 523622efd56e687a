#pragma once

// The run conditions that plugins share or that test one resource.

#include "data/app_state.h"
#include "data/ui_state.h"
#include "engine/engine.h"
#include "engine_window/ui.h"
#include "persistent_resources/hand_tracking_settings.h"
#include "persistent_resources/persistent.h"

namespace orvale::data {

// The in-engine UI wants or holds the pointer or the keyboard, or the menu is capturing a key
// combination; false without a UI.
bool should_block_input(std::optional<engine::Res<engine_window::UiInputCapture>> capture,
                        std::optional<engine::Res<UiState>> ui_state);

// The target monitor is not settled yet.
bool should_track_monitors(engine::Res<AppState> state);

// A key-combination capture of the menu is pending, or not.
bool ui_capture_active(engine::Res<UiState> state);
bool ui_capture_inactive(engine::Res<UiState> state);

bool hand_tracking_runtime_enabled(
    engine::Res<persistent_resources::Persistent<persistent_resources::HandTrackingSettings>>
        settings);

// True in the updates in which its repeating one-second timer finished (once however many
// periods a long frame spans); the remainder carries over.
engine::Condition on_diagnostics_timer();

}  // namespace orvale::data
