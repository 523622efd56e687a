#pragma once

// Panels grouped into rows by their height in the scene, as the desktop sync and the
// field-of-view change see them.

#include <cstddef>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

namespace orvale::plugins::rendering_window_manager {

// Indices into `positions` (scene x, y) by row: a position joins the first row whose first
// member's y is less than `row_height` away, else starts a row. Each row runs left to right, the
// rows from the highest down (the height of a row's leftmost member); both orders are stable, and
// a coordinate that is not a number compares as equal to every other (it forms a row of its own).
std::vector<std::vector<std::size_t>> group_into_rows(std::span<const glm::vec2> positions,
                                                      float row_height);

}  // namespace orvale::plugins::rendering_window_manager
