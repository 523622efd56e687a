/*
 * Builds the lists of key names and types, and shortens a name for display. Every call returns a
 * new list that the caller may change. The order comes from sorting, not from the order in which
 * names are written here, so a new name can be added anywhere.
 */
#include "vrto3d/key_mappings.h"

#include <fmt/format.h>

#include <algorithm>

namespace vrto3d {

namespace {

// Compares character by character, not by number: "VK_F10" comes before "VK_F2".
std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> available_key_bind_types() {
  return sorted({"switch", "toggle", "hold"});
}

std::vector<std::string> available_xinput_buttons() {
  return sorted({"XINPUT_GAMEPAD_A", "XINPUT_GAMEPAD_B", "XINPUT_GAMEPAD_X", "XINPUT_GAMEPAD_Y",
                 "XINPUT_GAMEPAD_RIGHT_SHOULDER", "XINPUT_GAMEPAD_LEFT_SHOULDER",
                 "XINPUT_GAMEPAD_LEFT_TRIGGER", "XINPUT_GAMEPAD_RIGHT_TRIGGER",
                 "XINPUT_GAMEPAD_DPAD_UP", "XINPUT_GAMEPAD_DPAD_DOWN", "XINPUT_GAMEPAD_DPAD_LEFT",
                 "XINPUT_GAMEPAD_DPAD_RIGHT", "XINPUT_GAMEPAD_START", "XINPUT_GAMEPAD_BACK",
                 "XINPUT_GAMEPAD_GUIDE", "XINPUT_GAMEPAD_LEFT_THUMB",
                 "XINPUT_GAMEPAD_RIGHT_THUMB"});
}

std::vector<std::string> available_virtual_keys() {
  std::vector<std::string> names = {
      "VK_LMOUSE",    "VK_RMOUSE",   "VK_MMOUSE",   "VK_MOUSE4",   "VK_MOUSE5",   "VK_BACKSPACE",
      "VK_TAB",       "VK_SHIFT",    "VK_CONTROL",  "VK_MENU",     "VK_PAUSE",    "VK_CAPS",
      "VK_ESCAPE",    "VK_SPACE",    "VK_PGUP",     "VK_PGDWN",    "VK_END",      "VK_HOME",
      "VK_LEFT",      "VK_UP",       "VK_RIGHT",    "VK_DOWN",     "VK_SNAPSHOT", "VK_INSERT",
      "VK_DELETE",    "VK_MULTIPLY", "VK_ADD",      "VK_SUBTRACT", "VK_DECIMAL",  "VK_DIVIDE",
      "VK_OEM_MINUS", "VK_OEM_PLUS", "VK_LBRACKET", "VK_RBRACKET"};
  // Both loops include their upper bound, giving NUMPAD0 to NUMPAD9 and F1 to F24.
  for (int n = 0; n <= 9; ++n)
    names.push_back(fmt::format("VK_NUMPAD{}", n));
  for (int n = 1; n <= 24; ++n)
    names.push_back(fmt::format("VK_F{}", n));
  return sorted(std::move(names));
}

std::vector<std::string> all_available_keys() {
  std::vector<std::string> names = available_virtual_keys();
  // The loop keeps the returned list alive until it ends, so its strings can be moved out instead
  // of copied.
  for (std::string& name : available_xinput_buttons())
    names.push_back(std::move(name));
  return sorted(std::move(names));
}

std::string key_display_name(std::string_view key) {
  // At most one prefix is removed, then underscores become blanks: "XINPUT_GAMEPAD_DPAD_UP" gives
  // "DPAD UP" and "VK_OEM_MINUS" gives "OEM MINUS". A key with neither prefix is not refused; only
  // its underscores change.
  for (std::string_view prefix : {std::string_view("VK_"), std::string_view("XINPUT_GAMEPAD_")}) {
    if (key.starts_with(prefix)) {
      key.remove_prefix(prefix.size());
      break;
    }
  }
  std::string shown(key);
  std::replace(shown.begin(), shown.end(), '_', ' ');
  return shown;
}

}  // namespace vrto3d
