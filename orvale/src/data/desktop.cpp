#include "data/desktop.h"

#include "desktop_wayland/backend.h"
#include "desktop_wayland/mutter_monitors.h"
#include "desktop_wayland/screen_cast_capture.h"
#include "desktop_wayland/wayland_desktop.h"
#include "logging/log_target.h"

namespace orvale::data {

Desktop make_desktop(std::unique_ptr<desktop::MonitorSource> monitors,
                     std::unique_ptr<desktop::WindowSource> windows,
                     std::unique_ptr<desktop::DisplaySettings> display_settings) {
  auto targets = std::make_unique<capture_targets::CaptureTargets>(*monitors, *windows);
  return Desktop{.connection = nullptr,
                 .monitors = std::move(monitors),
                 .windows = std::move(windows),
                 .display_settings = std::move(display_settings),
                 .capture_targets = std::move(targets),
                 .input = make_x11_desktop_input()};
}

std::expected<Desktop, std::string> open_x11_desktop() {
  auto connection = desktop::X11Connection::open();
  if (!connection) return std::unexpected(connection.error());
  auto monitors = desktop::make_xrandr_monitor_source(*connection);
  if (!monitors) return std::unexpected(monitors.error());
  auto settings = desktop::make_xrandr_display_settings(*connection);
  if (!settings) return std::unexpected(settings.error());
  Desktop made = make_desktop(std::move(*monitors), desktop::make_x11_window_source(*connection),
                              std::move(*settings));
  made.connection = std::move(*connection);
  return made;
}

namespace {

bool on_gnome_wayland() {
  return desktop_wayland::process_backend() == desktop_wayland::DesktopBackend::gnome_wayland;
}

}  // namespace

std::expected<Desktop, std::string> open_desktop() {
  if (!on_gnome_wayland()) return open_x11_desktop();
  logging::log_target("orvale::data::desktop")
      .warn(
          "GNOME Wayland desktop through Mutter: global hotkeys and input hooks are not "
          "available; they hear only the windows of X11 programs");
  Desktop made = make_desktop(
      desktop_wayland::make_mutter_monitor_source(), desktop_wayland::make_no_window_source(),
      desktop_wayland::make_mutter_display_settings(desktop_wayland::make_mutter_monitor_source()));
  made.input = make_mutter_desktop_input(desktop_wayland::make_mutter_monitor_source());
  return made;
}

std::expected<void, std::string> run_desktop_capture(const desktop::CaptureRequest& request,
                                                     std::stop_token stop,
                                                     const desktop::FrameReceiver& receive,
                                                     const desktop::CursorReceiver& cursor) {
  if (on_gnome_wayland()) return desktop_wayland::run_screen_cast_capture(request, stop, receive);
  return desktop::run_capture(request, stop, receive, cursor);
}

}  // namespace orvale::data
