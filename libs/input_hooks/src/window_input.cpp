#include "input_hooks/window_input.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "desktop/windows.h"
#include "desktop/x11_connection.h"
#include "logging/print_line.h"
#include "x_codes.h"

namespace input_hooks {
namespace {

std::string lower(std::string text) {
  std::ranges::transform(text, text.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool has_class(Display* display, Window window, const std::string& name) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return false;
  const bool matches = (hint.res_name != nullptr && name == hint.res_name) ||
                       (hint.res_class != nullptr && name == hint.res_class);
  XFree(hint.res_name);
  XFree(hint.res_class);
  return matches;
}

std::optional<Window> find_window(const std::shared_ptr<desktop::X11Connection>& connection,
                                  const std::string& text) {
  std::vector<desktop::TopLevelWindow> windows =
      desktop::make_x11_window_source(connection)->list_top_level_windows();
  std::erase_if(windows, [](const desktop::TopLevelWindow& window) { return !window.visible; });
  Display* display = connection->display();
  for (const desktop::TopLevelWindow& window : windows) {
    if (has_class(display, window.handle, text)) return window.handle;
  }
  for (const desktop::TopLevelWindow& window : windows) {
    if (window.title == text) return window.handle;
  }
  const std::string wanted = lower(text);
  for (const desktop::TopLevelWindow& window : windows) {
    if (!window.title.empty() && lower(window.title).find(wanted) != std::string::npos)
      return window.handle;
  }
  return std::nullopt;
}

struct Placed {
  int x = 0;  // in the window
  int y = 0;
  int root_x = 0;
  int root_y = 0;
};

// The window's origin on the root window; none when the window is gone.
std::optional<std::pair<int, int>> origin(Display* display, Window window) {
  int x = 0, y = 0;
  Window child = 0;
  if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
    return std::nullopt;
  return std::pair{x, y};
}

class Poster {
 public:
  Poster(Display* display, Window window, std::pair<int, int> origin)
      : display_(display), window_(window), origin_(origin) {}

  std::expected<void, SimulateError> key(const HookKey& hook_key, bool down) {
    auto keycode = detail::x_keycode(hook_key);
    if (!keycode) return std::unexpected(std::move(keycode.error()));
    XEvent event{};
    XKeyEvent& key = event.xkey;
    key.type = down ? KeyPress : KeyRelease;
    fill(key, {});
    key.keycode = *keycode;
    return post(event, down ? KeyPressMask : KeyReleaseMask);
  }

  std::expected<void, SimulateError> button(unsigned number, bool down, Placed at) {
    XEvent event{};
    XButtonEvent& button = event.xbutton;
    button.type = down ? ButtonPress : ButtonRelease;
    fill(button, at);
    button.button = number;
    return post(event, down ? ButtonPressMask : ButtonReleaseMask);
  }

  std::expected<void, SimulateError> motion(Placed at) {
    XEvent event{};
    XMotionEvent& motion = event.xmotion;
    motion.type = MotionNotify;
    fill(motion, at);
    return post(event, PointerMotionMask);
  }

  Placed at_window_point(int x, int y) const {
    return {x, y, origin_.first + x, origin_.second + y};
  }
  Placed at_root_point(int root_x, int root_y) const {
    return {root_x - origin_.first, root_y - origin_.second, root_x, root_y};
  }

 private:
  template <class Event>
  void fill(Event& event, Placed at) const {
    event.display = display_;
    event.window = window_;
    event.root = DefaultRootWindow(display_);
    event.subwindow = None;
    event.time = CurrentTime;
    event.x = at.x;
    event.y = at.y;
    event.x_root = at.root_x;
    event.y_root = at.root_y;
    event.same_screen = True;
  }

  std::expected<void, SimulateError> post(XEvent& event, long mask) {
    if (!XSendEvent(display_, window_, True, mask, &event)) {
      return std::unexpected(
          SimulateError{fmt::format("the X server refused the event to window {:#x}", window_)});
    }
    XSync(display_, False);
    return {};
  }

  Display* display_;
  Window window_;
  std::pair<int, int> origin_;
};

std::expected<unsigned, SimulateError> placed_button(HookButton button) {
  if (button.kind() == HookButton::Kind::Unknown) {
    return std::unexpected(SimulateError{
        fmt::format("the mouse button Unknown({}) cannot be posted", button.number())});
  }
  return detail::x_button(button);
}

int pixel(double coordinate) {
  return static_cast<int>(std::clamp(coordinate, -32768.0, 32767.0));
}

}  // namespace

std::expected<void, SimulateError> send_input_to_window(const HookEventKind& input,
                                                        const WindowTarget& target) {
  auto connection = desktop::X11Connection::open();
  if (!connection) return std::unexpected(SimulateError{connection.error()});
  Display* display = (*connection)->display();
  std::optional<Window> window;
  if (const auto* id = std::get_if<WindowId>(&target)) {
    window = id->id;
  } else {
    window = find_window(*connection, std::get<std::string>(target));
  }
  if (!window) return std::unexpected(SimulateError{"no window matches the target"});
  const auto placed = origin(display, *window);
  if (!placed) {
    return std::unexpected(SimulateError{fmt::format("the window {:#x} is gone", *window)});
  }
  Poster poster(display, *window, *placed);
  const auto button_at = [&](HookButton button, std::uint32_t x, std::uint32_t y,
                             bool down) -> std::expected<void, SimulateError> {
    auto number = placed_button(button);
    if (!number) return std::unexpected(std::move(number.error()));
    const auto posted =
        poster.button(*number, down,
                      poster.at_window_point(static_cast<int>(std::min(x, 0xFFFFu)),
                                             static_cast<int>(std::min(y, 0xFFFFu))));
    logging::print_line(fmt::format("Button {} sent to window {:#x} at ({}, {}): {}",
                                    down ? "press" : "release", *window, x, y,
                                    posted ? "ok" : posted.error().message));
    return posted;
  };
  return std::visit(
      [&]<class Kind>(const Kind& kind) -> std::expected<void, SimulateError> {
        if constexpr (std::is_same_v<Kind, KeyDown>) {
          return poster.key(kind.key, true);
        } else if constexpr (std::is_same_v<Kind, KeyUp>) {
          return poster.key(kind.key, false);
        } else if constexpr (std::is_same_v<Kind, ButtonDownAt>) {
          return button_at(kind.button, kind.x, kind.y, true);
        } else if constexpr (std::is_same_v<Kind, ButtonUpAt>) {
          return button_at(kind.button, kind.x, kind.y, false);
        } else if constexpr (std::is_same_v<Kind, PointerMove>) {
          return poster.motion(poster.at_root_point(pixel(kind.x), pixel(kind.y)));
        } else if constexpr (std::is_same_v<Kind, WheelScroll>) {
          auto clicks = detail::wheel_clicks(kind);
          if (!clicks) return std::unexpected(std::move(clicks.error()));
          Window root = 0, child = 0;
          int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
          unsigned int mask = 0;
          XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y,
                        &window_x, &window_y, &mask);
          const Placed at = poster.at_root_point(root_x, root_y);
          for (const unsigned wheel_button : *clicks) {
            if (auto pressed = poster.button(wheel_button, true, at); !pressed) return pressed;
            if (auto released = poster.button(wheel_button, false, at); !released) return released;
          }
          return {};
        } else {
          return std::unexpected(
              SimulateError{"only input with a place can be posted to a window"});
        }
      },
      input);
}

}  // namespace input_hooks
