#include "input_hooks/xtest_connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "x_codes.h"

namespace input_hooks {

struct XTestConnection::State {
  Display* display = nullptr;
  ~State() {
    if (display != nullptr) XCloseDisplay(display);
  }
};

XTestConnection::XTestConnection(std::unique_ptr<State> state) : state_(std::move(state)) {}
XTestConnection::XTestConnection(XTestConnection&&) noexcept = default;
XTestConnection& XTestConnection::operator=(XTestConnection&&) noexcept = default;
XTestConnection::~XTestConnection() = default;

std::expected<XTestConnection, SimulateError> XTestConnection::open(const char* display_name) {
  auto state = std::make_unique<State>();
  state->display = XOpenDisplay(display_name);
  if (state->display == nullptr) {
    const char* name = display_name != nullptr ? display_name : XDisplayName(nullptr);
    return std::unexpected(SimulateError{fmt::format("cannot open the X display \"{}\"", name)});
  }
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (!XTestQueryExtension(state->display, &event_base, &error_base, &major, &minor)) {
    return std::unexpected(SimulateError{"the X server has no XTEST extension"});
  }
  return XTestConnection(std::move(state));
}

namespace {

// The pixel holding the coordinate, within the range X coordinates can take.
int pixel_of(double coordinate) {
  constexpr double lowest = std::numeric_limits<short>::min();
  constexpr double highest = std::numeric_limits<short>::max();
  return static_cast<int>(std::clamp(std::floor(coordinate), lowest, highest));
}

}  // namespace

std::expected<void, SimulateError> XTestConnection::move_pointer_to(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    return std::unexpected(
        SimulateError{fmt::format("the pointer position ({}, {}) is not finite", x, y)});
  }
  Display* display = state_->display;
  if (!XTestFakeMotionEvent(display, DefaultScreen(display), pixel_of(x), pixel_of(y),
                            CurrentTime)) {
    return std::unexpected(SimulateError{"the X server refused the pointer move"});
  }
  XSync(display, False);
  return {};
}

namespace {

std::expected<void, SimulateError> sent(Display* display, bool accepted, std::string_view what) {
  if (!accepted)
    return std::unexpected(SimulateError{fmt::format("the X server refused {}", what)});
  XSync(display, False);
  return {};
}

}  // namespace

std::expected<void, SimulateError> XTestConnection::inject(const HookEventKind& input) {
  Display* display = state_->display;
  const auto key = [&](const HookKey& hook_key, bool down) -> std::expected<void, SimulateError> {
    auto keycode = detail::x_keycode(hook_key);
    if (!keycode) return std::unexpected(std::move(keycode.error()));
    return sent(display, XTestFakeKeyEvent(display, *keycode, down ? True : False, CurrentTime),
                "the key event");
  };
  const auto button = [&](HookButton hook_button, bool down) -> std::expected<void, SimulateError> {
    auto number = detail::x_button(hook_button);
    if (!number) return std::unexpected(std::move(number.error()));
    return sent(display, XTestFakeButtonEvent(display, *number, down ? True : False, CurrentTime),
                "the button event");
  };
  return std::visit(
      [&]<class Kind>(const Kind& kind) -> std::expected<void, SimulateError> {
        if constexpr (std::is_same_v<Kind, KeyDown>) {
          return key(kind.key, true);
        } else if constexpr (std::is_same_v<Kind, KeyUp>) {
          return key(kind.key, false);
        } else if constexpr (std::is_same_v<Kind, ButtonDown>) {
          return button(kind.button, true);
        } else if constexpr (std::is_same_v<Kind, ButtonUp>) {
          return button(kind.button, false);
        } else if constexpr (std::is_same_v<Kind, PointerMove>) {
          return move_pointer_to(kind.x, kind.y);
        } else if constexpr (std::is_same_v<Kind, PointerMoveBy>) {
          return sent(display, XTestFakeRelativeMotionEvent(display, kind.dx, kind.dy, CurrentTime),
                      "the relative motion");
        } else if constexpr (std::is_same_v<Kind, WheelScroll>) {
          auto clicks = detail::wheel_clicks(kind);
          if (!clicks) return std::unexpected(std::move(clicks.error()));
          for (const unsigned wheel_button : *clicks) {
            if (!XTestFakeButtonEvent(display, wheel_button, True, CurrentTime) ||
                !XTestFakeButtonEvent(display, wheel_button, False, CurrentTime))
              return sent(display, false, "the wheel event");
          }
          return sent(display, true, "the wheel event");
        } else {
          return std::unexpected(
              SimulateError{"a button at a window's point can only be posted to that window"});
        }
      },
      input);
}

std::optional<CursorPosition> XTestConnection::pointer_position() {
  Display* display = state_->display;
  Window root = 0;
  Window child = 0;
  int root_x = 0;
  int root_y = 0;
  int window_x = 0;
  int window_y = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y,
                     &window_x, &window_y, &mask)) {
    return std::nullopt;
  }
  return CursorPosition{static_cast<double>(root_x), static_cast<double>(root_y)};
}

}  // namespace input_hooks
