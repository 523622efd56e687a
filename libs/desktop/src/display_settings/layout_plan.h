#pragma once

#include <cstdint>
#include <vector>

#include "desktop/geometry.h"

namespace desktop {

// One CRTC's place on the X screen.
struct CrtcPlacement {
  std::uint64_t crtc = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  bool operator==(const CrtcPlacement&) const = default;
};

struct LayoutPlan {
  std::vector<CrtcPlacement> placements;  // moved so that the leftmost and topmost edges are 0
  Dimensions screen;                      // the extent of all placements
};

// X screens have no negative coordinates, so the whole layout moves to start at the origin.
LayoutPlan plan_layout(std::vector<CrtcPlacement> placements);

}  // namespace desktop
