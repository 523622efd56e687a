#include "desktop/rendering_windows.h"

namespace desktop {

common_kvo::RenderingWindow monitor_to_rendering_window(const MonitorInfo& monitor) {
  common_kvo::RenderingWindow window;
  window.id = monitor.id;
  window.name = monitor.device_name;
  window.friendly_name = monitor.friendly_name;
  window.x = monitor.x;
  window.y = monitor.y;
  window.width = monitor.width;
  window.height = monitor.height;
  window.scale_factor = monitor.scale_factor;
  window.window_type =
      common_kvo::window_type::Display{monitor.rotation, monitor.refresh_rate, monitor.is_primary};
  window.properties = {true, common_kvo::Resolution::R1080p, common_kvo::Fps::F60};
  window.pipewire_node_id = std::nullopt;
  return window;
}

std::vector<common_kvo::RenderingWindow> get_rendering_windows(MonitorSource& monitors) {
  std::vector<common_kvo::RenderingWindow> windows;
  auto listed = monitors.list_monitors();
  if (!listed) return windows;
  for (const auto& monitor : *listed)
    windows.push_back(monitor_to_rendering_window(monitor));
  return windows;
}

std::optional<common_kvo::RenderingWindow> monitor_by_index(MonitorSource& monitors,
                                                            std::uint32_t index) {
  auto listed = monitors.list_monitors();
  if (!listed || index >= listed->size()) return std::nullopt;
  return monitor_to_rendering_window((*listed)[index]);
}

bool is_point_on_monitor(MonitorSource& monitors, const common_kvo::RenderingWindow& window,
                         std::int32_t x, std::int32_t y) {
  auto listed = monitors.list_monitors();
  if (!listed) return false;
  const MonitorInfo* monitor = monitor_at(*listed, x, y);
  return monitor != nullptr && monitor->id == window.id;
}

}  // namespace desktop
