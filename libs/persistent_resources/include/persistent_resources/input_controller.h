#pragma once

// The keys and mouse buttons that act inside the engine's window, kept in "orvale_keybindings".

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "input_keys/keyboard_key.h"
#include "input_keys/mouse_buttons.h"
#include "json/json.h"
#include "persistent_resources/persistent.h"

namespace persistent_resources {

enum class InputControllerAction : std::uint8_t {
  Forward,
  Back,
  Left,
  Right,
  Up,
  Down,
  Run,
  Recenter,
  StartCalibration,
  CurvatureIncrease,
  CurvatureDecrease,
  SyncDisplaysPositions,
  ToggleMenu,
};

inline constexpr std::size_t kInputControllerActionCount = 13;

// Each action's key combination: every key of the list held at once. Written in the order of
// the actions.
using KeyBindings = std::map<InputControllerAction, std::vector<input_keys::KeyboardKey>>;

// The keys an action has in the default record ("KeyW" for Forward, ...).
std::vector<input_keys::KeyboardKey> default_keys(InputControllerAction action);
// Every action with its default keys.
KeyBindings default_key_bindings();

struct InputController {
  KeyBindings key_bindings = default_key_bindings();
  input_keys::WindowMouseButton mouse_key_grab_to_move = input_keys::WindowMouseButton::Left;
  input_keys::WindowMouseButton mouse_key_grab_to_rotate = input_keys::WindowMouseButton::Right;
  float sensitivity = 1.0f;            // mouse movement of a grabbed display
  float rotation_sensitivity = 0.02f;  // mouse movement to rotation of a grabbed display
  float walk_speed = 5.0f;
  float run_speed = 15.0f;  // while Run is held
  friend bool operator==(const InputController&, const InputController&) = default;
};

// Gives every action without an entry its default keys; true when it added any.
bool add_missing_key_bindings(KeyBindings& bindings);

// The start-up step after loading "orvale_keybindings": adds the missing actions and, when it
// added any, saves the file (a failed save is only logged).
void complete_key_bindings(Persistent<InputController>& controller);

// Held: the action has an entry and every key of it is pressed. An empty list is never held, so
// an action whose keys were all removed does nothing.
template <class IsPressed>
bool action_held(const KeyBindings& bindings, InputControllerAction action,
                 IsPressed&& is_pressed) {
  const auto entry = bindings.find(action);
  if (entry == bindings.end() || entry->second.empty()) return false;
  return std::ranges::all_of(entry->second, is_pressed);
}

// Activated: the action is held and at least one of its keys went down this frame.
// just_pressed(KeyboardKey) tells whether a key went down this frame.
template <class IsPressed, class JustPressed>
bool binding_just_activated(const KeyBindings& bindings, InputControllerAction action,
                            IsPressed&& is_pressed, JustPressed&& just_pressed) {
  if (!action_held(bindings, action, is_pressed)) return false;
  return std::ranges::any_of(bindings.at(action), just_pressed);
}

// The movement axes x (Right +1, Left -1), y (Up, Down) and z (Forward, Back): 0 when both or
// neither of a pair are held. is_pressed(KeyboardKey) tells whether a key is down now.
template <class IsPressed>
std::array<float, 3> keys_to_move_axes(const KeyBindings& bindings, IsPressed&& is_pressed) {
  const auto held = [&](InputControllerAction action) {
    return action_held(bindings, action, is_pressed);
  };
  const bool forward = held(InputControllerAction::Forward);
  const bool back = held(InputControllerAction::Back);
  const bool right = held(InputControllerAction::Right);
  const bool left = held(InputControllerAction::Left);
  const bool up = held(InputControllerAction::Up);
  const bool down = held(InputControllerAction::Down);
  const auto axis = [](bool plus, bool minus) {
    return plus == minus ? 0.0f : plus ? 1.0f : -1.0f;
  };
  return {axis(right, left), axis(up, down), axis(forward, back)};
}

}  // namespace persistent_resources

template <>
struct json::Describe<persistent_resources::InputControllerAction> {
  static constexpr std::string_view name = "InputControllerAction";
  static constexpr std::array<std::string_view, persistent_resources::kInputControllerActionCount>
      variants = {"Forward",
                  "Back",
                  "Left",
                  "Right",
                  "Up",
                  "Down",
                  "Run",
                  "Recenter",
                  "StartCalibration",
                  "CurvatureIncrease",
                  "CurvatureDecrease",
                  "SyncDisplaysPositions",
                  "ToggleMenu"};
};

template <>
struct json::Describe<persistent_resources::InputController> {
  using T = persistent_resources::InputController;
  static constexpr std::string_view name = "InputController";
  static constexpr auto fields =
      std::tuple{json::field("key_bindings", &T::key_bindings),
                 json::field("mouse_key_grab_to_move", &T::mouse_key_grab_to_move),
                 json::field("mouse_key_grab_to_rotate", &T::mouse_key_grab_to_rotate),
                 json::field("sensitivity", &T::sensitivity),
                 json::field("rotation_sensitivity", &T::rotation_sensitivity),
                 json::field("walk_speed", &T::walk_speed),
                 json::field("run_speed", &T::run_speed)};
};
