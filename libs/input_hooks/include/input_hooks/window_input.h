#pragma once

// Input sent straight to one window (XSendEvent): the window gets it whatever has the focus or
// the pointer, marked as sent by another client.
//
//   input_hooks::send_input_to_window(input_hooks::ButtonDownAt{HookButton::Left, 10, 20},
//                                     std::string("event tester"));

#include <cstdint>
#include <expected>
#include <string>
#include <variant>

#include "input_hooks/hook_event.h"

namespace input_hooks {

struct WindowId {
  std::uint64_t id = 0;
};

// A window by its X id, or by a text: the first visible top-level window whose WM_CLASS (name or
// class) is the text, else whose title is exactly the text, else whose title holds the text,
// both in lower case.
using WindowTarget = std::variant<WindowId, std::string>;

// Keys by X keycode; ButtonDownAt/ButtonUpAt at the window's own (x, y) (Left, Middle and Right
// only), printing one line with the result; PointerMove at a root position, made relative to the
// window; WheelScroll as clicks where the pointer is. ButtonDown, ButtonUp and PointerMoveBy,
// which say no place, fail; so does a target that names no window.
std::expected<void, SimulateError> send_input_to_window(const HookEventKind& input,
                                                        const WindowTarget& target);

}  // namespace input_hooks
