#pragma once

// Bounds. `Aabb` is an entity's box in its own space (centre and half extents), computed from its
// mesh unless given. `WorldBox` is a box in world space; `subtree_world_bounds` measures an entity
// and optionally its descendants.

#include <limits>
#include <optional>
#include <span>

#include <glm/vec3.hpp>

#include "engine/hierarchy.h"
#include "engine/query.h"
#include "engine_scene/transform.h"

namespace engine {

struct Aabb {
  glm::vec3 center{0.0f};
  glm::vec3 half_extents{0.0f};

  static Aabb from_min_max(glm::vec3 min, glm::vec3 max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  // Empty when there are no points.
  static std::optional<Aabb> enclosing(std::span<const glm::vec3> points);
  glm::vec3 min() const { return center - half_extents; }
  glm::vec3 max() const { return center + half_extents; }

  friend bool operator==(const Aabb&, const Aabb&) = default;
};

struct WorldBox {
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  glm::vec3 min{kInfinity};
  glm::vec3 max{-kInfinity};

  static WorldBox empty() { return {}; }
  friend bool operator==(const WorldBox&, const WorldBox&) = default;
};

// What `subtree_world_bounds` reads of each entity.
using BoundsQuery = Query<const GlobalTransform&, const Aabb*, const Children*>;

// `start` grown by the entity's box, or by `fallback` when it has no Aabb. The entity's box is the
// pair of world images of its local minimum and maximum corners — only those two points, not
// sorted per axis, so a rotation can leave a maximum below the minimum. With
// `include_descendants`, the children are measured in their order (each from the previous
// child's result, the first from the empty box, with an empty fallback) and merged in. Without a
// GlobalTransform the entity leaves `start` unchanged.
WorldBox subtree_world_bounds(const BoundsQuery& query, Entity entity, WorldBox fallback,
                              bool include_descendants, WorldBox start);

}  // namespace engine
