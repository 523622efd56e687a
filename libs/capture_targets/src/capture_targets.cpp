/*
 * Answers what can be captured and what size a capture reports, asking the monitor and window
 * sources on demand and storing no list. capture_output_size runs the whole path: find the target,
 * build its options, derive the crop area and scale that to the preset. Unavailable monitors and
 * vanished targets come out as nullopt or a zero size, not as an error.
 */
#include "capture_targets/capture_targets.h"

#include <algorithm>

namespace capture_targets {

CaptureOptions capture_options_for(const common_kvo::RenderingWindow& window,
                                   std::optional<CaptureTarget> target) {
  CaptureOptions options;
  options.target = std::move(target);
  options.fps = common_kvo::fps_value(window.properties.capture_fps);
  options.output_resolution = window.properties.capture_resolution;
  return options;
}

std::vector<CaptureTarget> CaptureTargets::list_capture_targets() const {
  return desktop::list_capture_targets(monitors_, windows_);
}

std::optional<CaptureTarget> CaptureTargets::primary_display() const {
  auto monitors = monitors_.list_monitors();
  if (!monitors || monitors->empty()) return std::nullopt;
  // chosen points into the local monitor list, which must stay alive until display_target has
  // built the result.
  const desktop::MonitorInfo* chosen = desktop::monitor_at(*monitors, 0, 0);
  if (chosen == nullptr) {
    auto primary = std::ranges::find_if(*monitors, &desktop::MonitorInfo::is_primary);
    // front() is valid because an empty list has already returned above.
    chosen = primary != monitors->end() ? &*primary : &monitors->front();
  }
  return desktop::display_target(*chosen);
}

desktop::Dimensions CaptureTargets::target_dimensions(const CaptureTarget& target) const {
  // Windows are looked up by handle, monitors by id.
  if (target.kind == CaptureTargetKind::Window) {
    return windows_.window_size(target.handle).value_or(desktop::Dimensions{});
  }
  auto monitors = monitors_.list_monitors();
  if (!monitors) return {};
  auto monitor = std::ranges::find(*monitors, target.id, &desktop::MonitorInfo::id);
  if (monitor == monitors->end()) return {};
  return {monitor->width, monitor->height};
}

CaptureArea CaptureTargets::crop_area(const CaptureOptions& options) const {
  // A requested crop returns before any target is looked up, so it is not clipped to the target's
  // size.
  if (options.crop_area) return even_crop_area(*options.crop_area);
  auto target = options.target ? options.target : primary_display();
  if (!target) return {};
  auto size = target_dimensions(*target);
  // An odd size stays odd here; output_frame_size rounds it down later.
  return {0, 0, static_cast<double>(size.width), static_cast<double>(size.height)};
}

desktop::Dimensions CaptureTargets::output_frame_size(const CaptureOptions& options) const {
  // The qualification is needed because the member of the same name hides the free function.
  return capture_targets::output_frame_size(crop_area(options), options.output_resolution);
}

std::optional<CaptureTarget> CaptureTargets::find_capture_target(
    const common_kvo::RenderingWindow& window) const {
  return desktop::find_capture_target_for_window(monitors_, windows_, window);
}

std::optional<desktop::Dimensions> CaptureTargets::capture_output_size(
    const common_kvo::RenderingWindow& window) const {
  auto target = find_capture_target(window);
  if (!target) return std::nullopt;
  // The size is read after the search, so a target that vanishes in between gives 0 x 0 and not
  // nullopt.
  return output_frame_size(capture_options_for(window, std::move(target)));
}

}  // namespace capture_targets
