#pragma once

// The parts of the desktop a GNOME Wayland session offers besides its monitors: Wayland lists no
// other program's windows, and display positions are Mutter's own to change.

#include <memory>

#include "desktop/display_settings.h"
#include "desktop/monitors.h"
#include "desktop/windows.h"

namespace desktop_wayland {

// No top-level windows, none of any size.
std::unique_ptr<desktop::WindowSource> make_no_window_source();

// The monitors as attached display devices with their current areas; staging a position fails.
std::unique_ptr<desktop::DisplaySettings> make_mutter_display_settings(
    std::unique_ptr<desktop::MonitorSource> monitors);

}  // namespace desktop_wayland
