#pragma once

// Where one display of a grid of panels goes: the fixed grid (flat, or a shallow arc that turns
// the outer columns towards the viewer) and the basic-mode grid (centred, bent into an arc of the
// user's curvature). Pure functions.

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "common_kvo/rendering_window.h"

namespace orvale::plugins::rendering_window_manager {

// The turn every panel starts from: half a turn about x, so its image's first row is its top
// edge and its image faces the wearer.
inline constexpr float half_turn_w = -4.371139e-8f;  // cos 90° in single precision
inline glm::quat panel_base_orientation() {
  return glm::quat(half_turn_w, 1.0f, 0.0f, 0.0f);
}

struct CellPlacement {
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 translation{0.0f};
  glm::vec3 scale{1.0f};
  float curvature = 0.0f;  // of the panel's own mesh, 0..1
};

struct GridCell {
  std::int32_t index = 0;     // 0-based, rows filled left to right
  std::int32_t displays = 0;  // how many displays the grid holds
  std::int32_t columns = 1;   // below 1 counts as 1
};

struct GridStyle {
  float base_size = 0.0f;  // the field of view the panels are sized by
  float curvature = 0.0f;  // basic mode only; clamped to 0..1, not a number counts as 0
  float gap = 0.0f;        // basic mode only
  bool native_3dof = false;
  bool basic = false;
};

// The placement of `window`'s panel in the cell.
CellPlacement grid_cell_placement(const GridStyle& style, const GridCell& cell,
                                  const common_kvo::RenderingWindow& window);

struct GridShape {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
};

// The rows and columns of a grid of `displays` chosen when none are given: 1 → 1×1, 2 → 1×2,
// 3–4 → 2×2, 5–6 → 2×3, 7–9 → 3×3, then ceil(√n) rows of as many columns as needed; 0 → 0×0.
GridShape grid_shape(std::int32_t displays);

}  // namespace orvale::plugins::rendering_window_manager
