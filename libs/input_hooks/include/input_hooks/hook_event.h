#pragma once

// What the input hooks report and what the injection takes: key and button changes, pointer
// positions in root pixels and wheel notches (positive: up, right).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "input_hooks/hook_key.h"

namespace input_hooks {

struct KeyDown {
  HookKey key;
  friend bool operator==(const KeyDown&, const KeyDown&) = default;
};
struct KeyUp {
  HookKey key;
  friend bool operator==(const KeyUp&, const KeyUp&) = default;
};
struct ButtonDown {
  HookButton button;
  friend bool operator==(const ButtonDown&, const ButtonDown&) = default;
};
struct ButtonUp {
  HookButton button;
  friend bool operator==(const ButtonUp&, const ButtonUp&) = default;
};
// A button at a point of a window's own coordinates; only for posting to a window.
struct ButtonDownAt {
  HookButton button;
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  friend bool operator==(const ButtonDownAt&, const ButtonDownAt&) = default;
};
struct ButtonUpAt {
  HookButton button;
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  friend bool operator==(const ButtonUpAt&, const ButtonUpAt&) = default;
};
// The pointer at an absolute position.
struct PointerMove {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const PointerMove&, const PointerMove&) = default;
};
struct WheelScroll {
  std::int64_t delta_x = 0;
  std::int64_t delta_y = 0;
  friend bool operator==(const WheelScroll&, const WheelScroll&) = default;
};
// The pointer moved by pixels; only for injection (the hooks report positions).
struct PointerMoveBy {
  int dx = 0;
  int dy = 0;
  friend bool operator==(const PointerMoveBy&, const PointerMoveBy&) = default;
};

using HookEventKind = std::variant<KeyDown, KeyUp, ButtonDown, ButtonUp, ButtonDownAt, ButtonUpAt,
                                   PointerMove, WheelScroll, PointerMoveBy>;

struct HookEvent {
  std::chrono::system_clock::time_point time;
  std::optional<std::string> name;  // never set by the hooks
  HookEventKind kind;
  std::uint16_t platform_code = 0;  // the X keycode of a key; 0 for the mouse
  std::uint32_t scan_code = 0;      // the X keycode - 8 (the Linux input code) of a key
  std::uint64_t extra_info = 0;
};

struct SimulateError {
  std::string message;
};

}  // namespace input_hooks
