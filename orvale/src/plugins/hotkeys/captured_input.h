#pragma once

// The desktop's key and button presses and releases as the hotkeys match them: hook keys turned
// into the engine's key codes, sent over the capture channel from the listening thread.

#include <cstdint>
#include <optional>
#include <variant>

#include "concurrency/channel.h"
#include "input_hooks/hook_event.h"
#include "input_keys/keyboard_key.h"
#include "input_keys/mouse_buttons.h"

namespace orvale::plugins::hotkeys {

struct CapturedInput {
  enum class State : std::uint8_t { Pressed, Released };
  State state = State::Pressed;
  std::variant<input_keys::KeyboardKey, input_keys::HookMouseButton> input;
  friend bool operator==(const CapturedInput&, const CapturedInput&) = default;
};

// The engine's key code of a hook key; none, after printing "Unknown key: <name or code>" or
// "Raw key: <raw code>", for a key without one.
std::optional<input_keys::KeyboardKey> key_code_from_hook_key(const input_hooks::HookKey& key);

// Key and button presses and releases go into the channel (a key without a key code is printed
// as "Unknown key: <hook key>" and dropped); pointer moves and the wheel are dropped. A closed
// channel drops the input.
void send_captured_input_event(const input_hooks::HookEvent& event,
                               concurrency::Sender<CapturedInput>& sender);

}  // namespace orvale::plugins::hotkeys
