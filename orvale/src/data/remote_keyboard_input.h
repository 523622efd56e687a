#pragma once

// Key presses and releases sent by the UI host, applied to the engine's keyboard state at the
// head of the input controller's chain.

#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine_scene/input.h"

namespace orvale::data {

struct RemoteKeyboardInput {
  std::vector<std::pair<engine::KeyboardKey, bool>> pending;  // (key, pressed), arrival order
  std::unordered_set<engine::KeyboardKey> held;

  // A press of a held key and a release of a key not held change nothing. A name that is no key
  // prints "Unknown remote keyboard key: <name>" and is dropped.
  void record(std::string_view name, bool pressed);
};

// Moves the pending changes into the keyboard state, in order.
void apply_remote_keyboard_input(engine::ResMut<RemoteKeyboardInput> remote,
                                 engine::ResMut<engine::ButtonInput<engine::KeyboardKey>> keys);

}  // namespace orvale::data
