#pragma once

// The texts the menu shows for a key combination and a mouse shortcut.

#include <optional>
#include <span>
#include <string>

#include "input_keys/keyboard_key.h"
#include "input_keys/mouse_buttons.h"

namespace orvale::plugins::hotkeys {

// "Press keys..." for none; else the keys' text forms in order, joined by " + ".
std::string format_key_combination(std::span<const input_keys::KeyboardKey> keys);

// "Not set", "Left Mouse Button", "Right Mouse Button", "Middle Mouse Button", "Mouse Button: n".
std::string mouse_button_label(std::optional<input_keys::HookMouseButton> button);

}  // namespace orvale::plugins::hotkeys
