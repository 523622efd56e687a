#pragma once

// The size a capture reports: the crop area of the target, scaled down to a resolution preset.
// Captures always run at the source's size; these sizes are reported, frames are never scaled.

#include "common_kvo/rendering_window.h"
#include "desktop/geometry.h"

namespace capture_targets {

// A rectangle of the target in pixels, from the target's top-left corner.
struct CaptureArea {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  bool operator==(const CaptureArea&) const = default;
};

// Each value floored, then an odd one moved one further from zero (1919.5 and 1920 give 1920,
// 1921 gives 1922, -3 gives -4).
CaptureArea even_crop_area(const CaptureArea& requested);

// The reported size of a capture of `area`: for Captured the area's own size; for a preset the
// smaller of the preset width and the area's width, and the height that keeps the area's aspect
// (computed in 32-bit floats), never above the area's height; each rounded down to even.
desktop::Dimensions output_frame_size(const CaptureArea& area, common_kvo::Resolution resolution);

// The reported size of a whole target of the given size.
desktop::Dimensions scaled_output_size(desktop::Dimensions target,
                                       common_kvo::Resolution resolution);

}  // namespace capture_targets
