#pragma once

// The desktop as the engine reaches it: one X11 connection with its monitor listing, top-level
// windows, display settings and the capture targets over them. Made once by the windowed
// application; tests insert one over fakes.

#include <expected>
#include <memory>
#include <string>

#include "capture_targets/capture_targets.h"
#include "desktop/display_settings.h"
#include "desktop/monitors.h"
#include "desktop/windows.h"
#include "desktop/x11_connection.h"

namespace orvale::data {

struct Desktop {
  std::shared_ptr<desktop::X11Connection> connection;  // none over fakes
  std::unique_ptr<desktop::MonitorSource> monitors;
  std::unique_ptr<desktop::WindowSource> windows;
  std::unique_ptr<desktop::DisplaySettings> display_settings;
  std::unique_ptr<capture_targets::CaptureTargets> capture_targets;  // over the two sources
};

Desktop make_desktop(std::unique_ptr<desktop::MonitorSource> monitors,
                     std::unique_ptr<desktop::WindowSource> windows,
                     std::unique_ptr<desktop::DisplaySettings> display_settings);

// The desktop of DISPLAY through XRandR and the window manager's client list.
std::expected<Desktop, std::string> open_x11_desktop();

}  // namespace orvale::data
