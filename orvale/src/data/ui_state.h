#pragma once

// The in-engine menu's state; not persisted.

#include <cstdint>
#include <string>
#include <vector>

#include "input_keys/keyboard_key.h"

namespace orvale::data {

inline constexpr std::uint8_t kNoCaptureTarget = 255;
inline constexpr std::uint8_t kCustomDisplaySize = 8;

struct UiState {
  std::string add_display_width = "1920";
  std::string add_display_height = "1080";
  std::string display_setup_name;                      // the saved set-up activated at start
  std::vector<input_keys::KeyboardKey> captured_keys;  // each once, in the order first seen
  std::uint8_t hotkey_capture_target = kNoCaptureTarget;
  std::uint8_t binding_capture_target = kNoCaptureTarget;
  bool menu_open = false;
  bool show_hotkey_help = false;
  std::uint8_t menu_tab = 0;  // Displays
  std::uint8_t add_display_size = kCustomDisplaySize;

  bool capture_pending() const {
    return hotkey_capture_target != kNoCaptureTarget || binding_capture_target != kNoCaptureTarget;
  }
};

}  // namespace orvale::data
