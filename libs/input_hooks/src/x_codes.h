#pragma once

// The X codes of the keys and buttons, as the injection and the posting use them.

#include <cstdint>
#include <expected>
#include <vector>

#include "input_hooks/hook_event.h"

namespace input_hooks::detail {

// A named key by its X keycode, an Unknown key by the named key of its virtual-key code, a raw
// key as its kind gives (LinuxXorgKeycode as is, LinuxConsoleKeycode + 8, ScanCode and
// WinVirtualKeycode through the key table); fails for the others and for keys without keycode.
std::expected<unsigned, SimulateError> x_keycode(const HookKey& key);

// 1, 2, 3 for Left, Middle, Right; Unknown n as n + 7 (8 and 9 for the side buttons).
std::expected<unsigned, SimulateError> x_button(HookButton button);

// The hook button of an X button (1 to 3, 8 and above; the wheel buttons 4 to 7 are no button).
HookButton hook_button(unsigned x_button);

// The X buttons of the notches, one click each: the horizontal ones (7 right, 6 left), then the
// vertical ones (4 up, 5 down). Fails beyond 273 notches either way.
std::expected<std::vector<unsigned>, SimulateError> wheel_clicks(const WheelScroll& wheel);

}  // namespace input_hooks::detail
