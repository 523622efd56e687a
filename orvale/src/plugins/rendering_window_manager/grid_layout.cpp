#include "plugins/rendering_window_manager/grid_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "capture_targets/panel_size.h"

namespace orvale::plugins::rendering_window_manager {
namespace {

constexpr float flt_epsilon = 1.1920929e-07f;
constexpr float pi = std::numbers::pi_v<float>;
constexpr float outer_column_turn = 1.0471976f;  // 60°
constexpr float middle_column_depth = -2.5f;

glm::quat turned_about_y(float angle) {
  return panel_base_orientation() * glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f));
}

float clamped_curvature(float curvature) {
  if (std::isnan(curvature)) return 0.0f;
  return std::clamp(curvature, 0.0f, 1.0f);
}

// The basic grid, centred on x = 0; an arc of the user's curvature once two columns are used.
void place_basic(const GridStyle& style, std::int32_t col, std::int32_t used, glm::vec2 panel,
                 CellPlacement& placement) {
  const float step = panel.x + style.gap;
  const float curvature = clamped_curvature(style.curvature);
  const float x0 = (static_cast<float>(col) - static_cast<float>(used - 1) / 2.0f) * step;
  const float total_angle = curvature * pi;
  if (used >= 2 && total_angle > flt_epsilon) {
    const float arc = step * static_cast<float>(used);
    const float radius = arc / total_angle;
    const float angle = total_angle * x0 / arc;
    placement.translation.x = radius * std::sin(angle);
    placement.translation.z = radius * (1.0f - std::cos(angle));
    placement.rotation = turned_about_y(angle);
    placement.curvature = std::clamp(panel.x / radius / pi, 0.0f, 1.0f);
  } else {
    placement.translation.x = x0;
    placement.curvature = used < 2 ? curvature : 0.0f;
  }
}

// The fixed grid from x = 0 rightwards; flat up to two columns and two rows, else an arc whose
// middle column lies 2.5 back and whose outer columns turn by 60°. Returns the vertical gap.
float place_fixed(const GridStyle& style, const GridCell& cell, std::int32_t col, std::int32_t used,
                  glm::vec2 panel, CellPlacement& placement) {
  const float step = panel.x + (style.native_3dof ? 0.02f : 0.1f);
  placement.translation.x = step * static_cast<float>(col);
  if (style.native_3dof) return 0.01f;
  const std::int32_t rows = (cell.displays + cell.columns - 1) / cell.columns;
  if (used <= 2 && rows < 3) return 0.05f;

  const float half = static_cast<float>(used - 1) / 2.0f;
  const float from_middle = static_cast<float>(col) - half;
  float angle = 0.0f;
  if (used > 2 && from_middle != 0.0f) angle = std::abs(from_middle) / half * outer_column_turn;
  if (from_middle < 0.0f) angle = -angle;
  const float out = half > 0.0f ? std::abs(from_middle) / half : 0.0f;
  placement.translation.z = (1.0f - out) * middle_column_depth;
  if (angle != 0.0f) {
    const float bend = 1.0f - std::cos(angle);
    placement.translation.z += bend * 0.1f;
    const float inwards = panel.x * 0.5f * bend;
    placement.translation.x += angle > 0.0f ? -inwards : inwards;
  }
  placement.rotation = turned_about_y(angle);
  return 0.05f;
}

}  // namespace

CellPlacement grid_cell_placement(const GridStyle& style, const GridCell& given,
                                  const common_kvo::RenderingWindow& window) {
  GridCell cell = given;
  cell.columns = std::max(cell.columns, 1);
  const std::int32_t row = cell.index / cell.columns;
  const std::int32_t col = cell.index - row * cell.columns;
  const glm::vec2 panel = capture_targets::panel_size(window, style.base_size);
  const std::int32_t used = std::min(cell.displays, cell.columns);

  CellPlacement placement;
  placement.rotation = panel_base_orientation();
  float row_gap = 0.0f;
  if (style.basic) {
    place_basic(style, col, used, panel, placement);
    row_gap = style.gap;
  } else {
    row_gap = place_fixed(style, cell, col, used, panel, placement);
  }
  placement.translation.y = -(static_cast<float>(row) * (panel.y + row_gap));
  return placement;
}

GridShape grid_shape(std::int32_t displays) {
  if (displays <= 0) return {};
  static constexpr std::array<GridShape, 9> small = {
      {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {2, 3}, {3, 3}, {3, 3}, {3, 3}}};
  const auto rows = static_cast<std::int32_t>(std::ceil(std::sqrt(static_cast<double>(displays))));
  const std::int32_t columns = (displays + rows - 1) / rows;
  const std::int32_t cells = rows * columns;
  if (cells >= 1 && cells <= 9) return small[static_cast<std::size_t>(cells - 1)];
  return {rows, columns};
}

}  // namespace orvale::plugins::rendering_window_manager
