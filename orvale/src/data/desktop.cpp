#include "data/desktop.h"

namespace orvale::data {

Desktop make_desktop(std::unique_ptr<desktop::MonitorSource> monitors,
                     std::unique_ptr<desktop::WindowSource> windows,
                     std::unique_ptr<desktop::DisplaySettings> display_settings) {
  auto targets = std::make_unique<capture_targets::CaptureTargets>(*monitors, *windows);
  return Desktop{.connection = nullptr,
                 .monitors = std::move(monitors),
                 .windows = std::move(windows),
                 .display_settings = std::move(display_settings),
                 .capture_targets = std::move(targets)};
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

}  // namespace orvale::data
