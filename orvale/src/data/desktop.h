#pragma once

// The desktop as the engine reaches it: one X11 connection (or a GNOME Wayland session) with its
// monitor listing, top-level windows, display settings and the capture targets over them. Made once
// by the windowed application; tests insert one over fakes.

#include <expected>
#include <memory>
#include <stop_token>
#include <string>

#include "capture_targets/capture_targets.h"
#include "data/desktop_input.h"
#include "desktop/capture.h"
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
  std::unique_ptr<DesktopInput> input;
};

// With the X11 input injection.
Desktop make_desktop(std::unique_ptr<desktop::MonitorSource> monitors,
                     std::unique_ptr<desktop::WindowSource> windows,
                     std::unique_ptr<desktop::DisplaySettings> display_settings);

// The desktop of DISPLAY through XRandR and the window manager's client list.
std::expected<Desktop, std::string> open_x11_desktop();

// The desktop of a GNOME Wayland session through Mutter's D-Bus interfaces (no window listing),
// else of DISPLAY: the one place that chooses the back end, once a process.
std::expected<Desktop, std::string> open_desktop();

// A live capture through the chosen back end (desktop::run_capture's contract); only the X11 one
// reports the cursor apart, to `cursor`.
std::expected<void, std::string> run_desktop_capture(const desktop::CaptureRequest& request,
                                                     std::stop_token stop,
                                                     const desktop::FrameReceiver& receive,
                                                     const desktop::CursorReceiver& cursor = {});

}  // namespace orvale::data
