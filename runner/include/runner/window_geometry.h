#pragma once

// The main window's place and size: (10, 10) and 1280 x 720 in 96-DPI units, scaled by the
// screen's DPI / 96 and cut towards zero (at 144 DPI: (15, 15), 1920 x 1080).

namespace tarn::runner {

struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowGeometry&) const = default;
};

WindowGeometry scaled_geometry(double dpi);

}  // namespace tarn::runner
