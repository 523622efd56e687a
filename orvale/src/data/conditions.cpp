#include "data/conditions.h"

#include <chrono>

namespace orvale::data {

bool should_block_input(std::optional<engine::Res<engine_window::UiInputCapture>> capture,
                        std::optional<engine::Res<UiState>> ui_state) {
  return (capture && (*capture)->any()) || (ui_state && (*ui_state)->capture_pending());
}

bool should_track_monitors(engine::Res<AppState> state) {
  return !state->monitor_tracking_done;
}

bool ui_capture_active(engine::Res<UiState> state) {
  return state->capture_pending();
}

bool ui_capture_inactive(engine::Res<UiState> state) {
  return !state->capture_pending();
}

bool hand_tracking_runtime_enabled(
    engine::Res<persistent_resources::Persistent<persistent_resources::HandTrackingSettings>>
        settings) {
  return settings->get().enabled;
}

engine::Condition on_diagnostics_timer() {
  return engine::on_timer(std::chrono::seconds(1));
}

}  // namespace orvale::data
