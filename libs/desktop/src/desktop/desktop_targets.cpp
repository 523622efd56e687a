#include "desktop/desktop_targets.h"

#include <unistd.h>

namespace desktop {

CaptureTarget display_target(const MonitorInfo& monitor) {
  return {CaptureTargetKind::Display,
          monitor.device_name,
          monitor.id,
          monitor.width,
          monitor.height,
          monitor.id};
}

bool is_capture_candidate(const TopLevelWindow& window, std::int32_t own_process) {
  return window.visible && window.process_id != own_process && !window.tool;
}

std::vector<CaptureTarget> list_capture_targets(MonitorSource& monitors, WindowSource& windows) {
  std::vector<CaptureTarget> targets;
  if (auto listed = monitors.list_monitors()) {
    for (const auto& monitor : *listed) {
      targets.push_back({CaptureTargetKind::Display, monitor.device_name, monitor.id, monitor.width,
                         monitor.height, monitor.id});
    }
  }
  const std::int32_t own_process = getpid();
  for (const auto& window : windows.list_top_level_windows()) {
    if (!is_capture_candidate(window, own_process)) continue;
    targets.push_back({CaptureTargetKind::Window, window.title, window.handle, window.size.width,
                       window.size.height, static_cast<std::uint32_t>(window.handle)});
  }
  return targets;
}

std::optional<CaptureTarget> first_matching_target(std::span<const CaptureTarget> targets,
                                                   std::uint32_t id, std::string_view name) {
  for (const auto& target : targets) {
    if (target.id == id || target.title == name) return target;
  }
  return std::nullopt;
}

std::optional<CaptureTarget> find_capture_target_for_window(
    MonitorSource& monitors, WindowSource& windows, const common_kvo::RenderingWindow& window) {
  return first_matching_target(list_capture_targets(monitors, windows), window.id, window.name);
}

}  // namespace desktop
