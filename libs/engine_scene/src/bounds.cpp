/*
 * Grows axis-aligned boxes, either around a set of points or around an entity and its descendants
 * by recursing through `children`.
 */
#include "engine_scene/bounds.h"

#include <glm/common.hpp>

namespace engine {

std::optional<Aabb> Aabb::enclosing(std::span<const glm::vec3> points) {
  if (points.empty()) return std::nullopt;
  // Starting from a real point rather than zero keeps the origin out of the box: 3 and 5 on one
  // axis give 3 to 5, not 0 to 5.
  glm::vec3 low = points.front();
  glm::vec3 high = points.front();
  for (const glm::vec3& point : points) {
    low = glm::min(low, point);
    high = glm::max(high, point);
  }
  return from_min_max(low, high);
}

WorldBox subtree_world_bounds(const BoundsQuery& query, Entity entity, WorldBox fallback,
                              bool include_descendants, WorldBox start) {
  const auto found = query.get(entity);
  if (!found) return start;
  const auto [global, local_box, children] = *found;
  WorldBox own = fallback;
  if (local_box)
    own = {global.transform_point(local_box->min()), global.transform_point(local_box->max())};
  if (include_descendants && children) {
    // The caller's fallback applies to the top entity only; descendants without a box of their own
    // get the empty one.
    WorldBox below = WorldBox::empty();
    for (Entity child : *children) {
      below = subtree_world_bounds(query, child, WorldBox::empty(), true, below);
    }
    own = {glm::min(own.min, below.min), glm::max(own.max, below.max)};
  }
  return {glm::min(start.min, own.min), glm::max(start.max, own.max)};
}

}  // namespace engine
