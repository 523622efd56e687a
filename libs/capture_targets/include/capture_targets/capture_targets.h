#pragma once

// What the engine can capture, and the size a capture of it reports.

#include <cstdint>
#include <optional>
#include <vector>

#include "capture_targets/output_size.h"
#include "common_kvo/rendering_window.h"
#include "desktop/desktop_targets.h"

namespace capture_targets {

using desktop::CaptureTarget;
using desktop::CaptureTargetKind;

// What a capture is asked for.
struct CaptureOptions {
  std::optional<CaptureTarget> target;   // none: the primary display
  std::optional<CaptureArea> crop_area;  // none: the whole target
  std::uint32_t fps = 0;                 // 0: no request
  bool show_cursor = true;
  bool show_border = false;
  common_kvo::Resolution output_resolution = common_kvo::Resolution::R1080p;
};

// The options the engine captures a rendering window's target with: the whole target, the
// cursor shown, no border, the window's capture rate and resolution.
CaptureOptions capture_options_for(const common_kvo::RenderingWindow& window,
                                   std::optional<CaptureTarget> target);

// The desktop's capture targets, read afresh from the sources on every call.
class CaptureTargets {
 public:
  CaptureTargets(desktop::MonitorSource& monitors, desktop::WindowSource& windows)
      : monitors_(monitors), windows_(windows) {}

  // The monitors, then the windows of other programs, front to back.
  std::vector<CaptureTarget> list_capture_targets() const;
  // The monitor that holds the desktop's origin; failing that the primary monitor, then the
  // first; none without monitors.
  std::optional<CaptureTarget> primary_display() const;
  // The target's size now; 0 for what cannot be read (a window or monitor that is gone).
  desktop::Dimensions target_dimensions(const CaptureTarget& target) const;
  // The requested crop made even, or the whole target (the primary display when none is set).
  CaptureArea crop_area(const CaptureOptions& options) const;
  desktop::Dimensions output_frame_size(const CaptureOptions& options) const;
  // The first target with the window's id or its name as title.
  std::optional<CaptureTarget> find_capture_target(const common_kvo::RenderingWindow& window) const;
  // The size a capture of the window's target reports; none when no target matches.
  std::optional<desktop::Dimensions> capture_output_size(
      const common_kvo::RenderingWindow& window) const;

 private:
  desktop::MonitorSource& monitors_;
  desktop::WindowSource& windows_;
};

}  // namespace capture_targets
