#pragma once

// The bend and the spacing of the basic-mode display grid.

namespace orvale::data {

struct BasicModeCurvature {
  float value = 0.0f;  // 0 (flat) to 1
};

struct BasicModeGap {
  float value = 0.1f;  // never negative
};

}  // namespace orvale::data
