#pragma once

// Input the engine injects into the desktop through XTest, and the desktop's pointer position.
// Positions are desktop pixels measured from the virtual screen's origin, which on X11 is the
// root window's (0, 0).
//
//   if (auto moved = input_hooks::simulate_input(input_hooks::PointerMove{2880, 540}); !moved)
//     fmt::print("Error: {}\n", moved.error().message);

#include <expected>
#include <optional>

#include "input_hooks/hook_event.h"

namespace input_hooks {

struct CursorPosition {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

// Injects the input on the process's own connection to DISPLAY (opened at the first call, and
// again after a failed opening), one caller at a time. Fails without a display or XTEST, and as
// `XTestConnection::inject` says.
std::expected<void, SimulateError> simulate_input(const HookEventKind& input);

// A left click (press, then release) where the pointer is.
std::expected<void, SimulateError> send_left_click();
// Wheel notches where the pointer is.
std::expected<void, SimulateError> send_wheel_scroll(std::int64_t delta_x, std::int64_t delta_y);

// The desktop's pointer position; none when it cannot be read.
std::optional<CursorPosition> cursor_position();

}  // namespace input_hooks
