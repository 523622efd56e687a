#pragma once

// Which desktop back end a session gets: Mutter's D-Bus interfaces on a GNOME Wayland session,
// X11 everywhere else (other Wayland compositors through XWayland).

#include <string>

namespace desktop_wayland {

enum class DesktopBackend { x11, gnome_wayland };

struct SessionFacts {
  std::string wayland_display;  // WAYLAND_DISPLAY
  std::string current_desktop;  // XDG_CURRENT_DESKTOP, colon-separated names
  bool mutter_on_bus = false;   // Mutter's DisplayConfig name has an owner
};

// GNOME Wayland when WAYLAND_DISPLAY is set and the desktop names GNOME (any case) or Mutter is
// on the session bus; X11 otherwise.
DesktopBackend choose_backend(const SessionFacts& facts);

// The facts of this process's session; the bus is asked only when the environment does not
// settle it.
SessionFacts session_facts();

// The choice for this process, made at the first call from its session's facts and kept.
DesktopBackend process_backend();

}  // namespace desktop_wayland
