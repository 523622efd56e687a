#pragma once

// The monitors of a GNOME Wayland session from Mutter's DisplayConfig interface.

#include <expected>
#include <memory>
#include <string>

#include "desktop/monitors.h"

namespace desktop_wayland {

// Every active monitor of Mutter's current state, in the order of its logical monitors (a
// monitor mirrored in one logical monitor listed once for each of its connectors). Device names
// are the connectors ("Meta-0", "HDMI-1"), ids derived from them as the X11 listing derives an
// output's; the friendly name is Mutter's display name. A D-Bus connection is opened per call,
// so a listing may run on any thread.
std::unique_ptr<desktop::MonitorSource> make_mutter_monitor_source();

}  // namespace desktop_wayland
