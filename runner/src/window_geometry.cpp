/*
 * Scales a fixed base rectangle to the screen's DPI.
 */
#include "runner/window_geometry.h"

namespace tarn::runner {

namespace {

constexpr WindowGeometry kBase{10, 10, 1280, 720};

int scale(int value, double factor) {
  // The cast drops the fraction: at 100 DPI, 10 becomes 10.4 and then 10.
  return static_cast<int>(value * factor);
}

}  // namespace

WindowGeometry scaled_geometry(double dpi) {
  // Zero, negative and NaN all count as 96 DPI.
  double factor = dpi > 0 ? dpi / 96.0 : 1.0;
  return {scale(kBase.x, factor), scale(kBase.y, factor), scale(kBase.width, factor),
          scale(kBase.height, factor)};
}

}  // namespace tarn::runner
