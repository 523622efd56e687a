#pragma once

// The texts the menu shows for a key combination and a mouse shortcut.

#include <optional>
#include <span>
#include <string>

#include "input_keys/keyboard_key.h"
#include "input_keys/mouse_buttons.h"
#include "persistent_resources/input_controller.h"

namespace orvale::plugins::hotkeys {

// The keys' text forms in order, joined by " + "; empty for none.
std::string key_combination_text(std::span<const input_keys::KeyboardKey> keys);

// "Press keys..." for none; else `key_combination_text`.
std::string format_key_combination(std::span<const input_keys::KeyboardKey> keys);

// The text of the keys bound to an action; none when it has no entry or an empty one, as neither
// binds anything.
std::optional<std::string> bound_key_text(const persistent_resources::KeyBindings& bindings,
                                          persistent_resources::InputControllerAction action);

// "Not set", "Left Mouse Button", "Right Mouse Button", "Middle Mouse Button", "Mouse Button: n".
std::string mouse_button_label(std::optional<input_keys::HookMouseButton> button);

}  // namespace orvale::plugins::hotkeys
