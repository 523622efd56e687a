#include "display_settings/layout_plan.h"

#include <algorithm>
#include <limits>

namespace desktop {

LayoutPlan plan_layout(std::vector<CrtcPlacement> placements) {
  LayoutPlan plan;
  if (placements.empty()) return plan;
  auto min_x = std::ranges::min(placements, {}, &CrtcPlacement::x).x;
  auto min_y = std::ranges::min(placements, {}, &CrtcPlacement::y).y;
  std::int64_t right = 0;
  std::int64_t bottom = 0;
  for (auto& p : placements) {
    p.x -= min_x;
    p.y -= min_y;
    right = std::max(right, p.x + p.width);
    bottom = std::max(bottom, p.y + p.height);
  }
  constexpr std::int64_t limit = std::numeric_limits<std::uint32_t>::max();
  plan.screen = {static_cast<std::uint32_t>(std::min(right, limit)),
                 static_cast<std::uint32_t>(std::min(bottom, limit))};
  plan.placements = std::move(placements);
  return plan;
}

}  // namespace desktop
