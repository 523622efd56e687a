#pragma once

// The bend and the spacing of the basic-mode display grid.

#include <cmath>

namespace orvale::data {

struct BasicModeCurvature {
  float value = 0.0f;  // 0 (flat) to 1
};

struct BasicModeGap {
  float value = 0.1f;  // never negative
};

enum class CurvatureStep { increase, decrease };

// A curvature one tenth up or down, on the tenths (within 1e-4 it snaps to one), wrapping above 1
// to 0 and below 0 to 1: ten steps from 0 reach exactly 1.
inline float step_curvature(float curvature, CurvatureStep step) {
  float next = curvature + (step == CurvatureStep::increase ? 0.1f : -0.1f);
  const float tenth = std::round(next * 10.0f) / 10.0f;
  if (std::abs(next - tenth) <= 1e-4f) next = tenth;
  if (next > 1.0f) return 0.0f;
  if (next < 0.0f) return 1.0f;
  return next + 0.0f;  // no negative zero
}

}  // namespace orvale::data
