#pragma once

// The key names VRto3D knows (Windows virtual keys and XInput buttons) and the key types, in the
// orders the editor's drop-downs list them.

#include <string>
#include <string_view>
#include <vector>

namespace vrto3d {

// "hold", "switch", "toggle"
std::vector<std::string> available_key_bind_types();
std::vector<std::string> available_xinput_buttons();
std::vector<std::string> available_virtual_keys();
// Both lists, sorted by character code: every "VK_" name before the "XINPUT_" ones.
std::vector<std::string> all_available_keys();
// "VK_NUMPAD7" is "NUMPAD7", "XINPUT_GAMEPAD_RIGHT_THUMB" "RIGHT THUMB".
std::string key_display_name(std::string_view key);

}  // namespace vrto3d
