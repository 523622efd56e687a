/*
 * Supplies default keys for the controller actions and fills gaps in a stored set of bindings.
 * Both a fresh set and a loaded one go through add_missing_key_bindings, so the defaults come from
 * default_keys alone.
 */
#include "persistent_resources/input_controller.h"

namespace persistent_resources {

using input_keys::KeyCode;

std::vector<input_keys::KeyboardKey> default_keys(InputControllerAction action) {
  switch (action) {
    case InputControllerAction::Forward:
      return {KeyCode::KeyW};
    case InputControllerAction::Back:
      return {KeyCode::KeyS};
    case InputControllerAction::Left:
      return {KeyCode::KeyA};
    case InputControllerAction::Right:
      return {KeyCode::KeyD};
    case InputControllerAction::Up:
      return {KeyCode::KeyE};
    case InputControllerAction::Down:
      return {KeyCode::KeyQ};
    case InputControllerAction::Run:
      return {KeyCode::ShiftLeft};
    case InputControllerAction::Recenter:
      return {KeyCode::KeyR};
    case InputControllerAction::StartCalibration:
      return {KeyCode::Space};
    case InputControllerAction::CurvatureIncrease:
      return {KeyCode::KeyC};
    case InputControllerAction::CurvatureDecrease:
      return {KeyCode::KeyV};
    case InputControllerAction::SyncDisplaysPositions:
      return {KeyCode::KeyP};
    case InputControllerAction::ToggleMenu:
      return {KeyCode::ControlLeft, KeyCode::KeyM};
  }
  return {};
}

KeyBindings default_key_bindings() {
  KeyBindings bindings;
  add_missing_key_bindings(bindings);
  return bindings;
}

bool add_missing_key_bindings(KeyBindings& bindings) {
  bool added = false;
  for (std::size_t i = 0; i < kInputControllerActionCount; ++i) {
    const auto action = static_cast<InputControllerAction>(i);
    // try_emplace leaves an existing entry as it is, even one with an empty key list, so a user's
    // choice survives. With |= the call runs for each action; a short-circuiting || would stop
    // after the first addition.
    added |= bindings.try_emplace(action, default_keys(action)).second;
  }
  return added;
}

void complete_key_bindings(Persistent<InputController>& controller) {
  // Saves only when something was added, so a complete file is not rewritten.
  if (add_missing_key_bindings(controller.get_mut().key_bindings)) (void)controller.persist();
}

}  // namespace persistent_resources
