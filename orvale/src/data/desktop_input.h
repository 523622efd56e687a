#pragma once

// The desktop's input injection, chosen with the desktop's back end: XTest on X11, Mutter's
// RemoteDesktop on GNOME Wayland (queued to a thread, so the frame loop never waits on the
// compositor; its failures are logged there). Positions are desktop pixels.

#include <expected>
#include <memory>

#include "desktop/monitors.h"
#include "input_hooks/hook_event.h"

namespace orvale::data {

class DesktopInput {
 public:
  virtual ~DesktopInput() = default;
  virtual std::expected<void, input_hooks::SimulateError> inject(
      const input_hooks::HookEventKind& input) = 0;
};

// input_hooks::simulate_input on DISPLAY.
std::unique_ptr<DesktopInput> make_x11_desktop_input();

// Pointer moves, buttons (left, right, middle) and wheel notches placed on the monitors of the
// listing; keys, relative moves and input posted to a window are refused.
std::unique_ptr<DesktopInput> make_mutter_desktop_input(
    std::unique_ptr<desktop::MonitorSource> monitors);

}  // namespace orvale::data
