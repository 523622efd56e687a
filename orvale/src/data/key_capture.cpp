#include "data/key_capture.h"

#include <cstdint>

namespace orvale::data {
namespace {

template <class Action>
std::optional<Action> target_action(std::uint8_t target, std::size_t count) {
  if (target >= count) return std::nullopt;
  return static_cast<Action>(target);
}

}  // namespace

std::optional<common_kvo::HotKeyAction> editing_hotkey(const data::UiState& state) {
  return target_action<common_kvo::HotKeyAction>(
      state.hotkey_capture_target, json::Describe<common_kvo::HotKeyAction>::variants.size());
}

std::optional<persistent_resources::InputControllerAction> editing_key_binding(
    const data::UiState& state) {
  return target_action<persistent_resources::InputControllerAction>(
      state.binding_capture_target, persistent_resources::kInputControllerActionCount);
}

void start_editing(data::UiState& state, common_kvo::HotKeyAction action) {
  state.hotkey_capture_target = static_cast<std::uint8_t>(action);
  state.captured_keys.clear();
}

void start_editing(data::UiState& state, persistent_resources::InputControllerAction action) {
  state.binding_capture_target = static_cast<std::uint8_t>(action);
  state.captured_keys.clear();
}

void end_editing(data::UiState& state) {
  state.captured_keys.clear();
  state.hotkey_capture_target = data::kNoCaptureTarget;
  state.binding_capture_target = data::kNoCaptureTarget;
}

}  // namespace orvale::data
