#pragma once

// Visibility. `Visibility` is what an entity asks for (inherit from the parent, hidden, visible);
// `InheritedVisibility` is what the hierarchy makes of it; `ViewVisibility` is whether an active
// camera may see it: inherited-visible and its box (Aabb) inside some camera's frustum, or without
// a box, or with `NoFrustumCulling`. Computed in PostUpdate (set VisibilityCheck) for entities with
// a Visibility or a mesh (which get the three components when missing).

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine_scene/bounds.h"

namespace engine {

class App;

enum class Visibility { inherited, hidden, visible };

struct InheritedVisibility {
  bool visible = true;
};
struct ViewVisibility {
  bool visible = false;
};
struct NoFrustumCulling {};

// Six planes (x, y, z: the unit normal pointing inwards, w: the offset) in the order left, right,
// bottom, top, near, far.
struct Frustum {
  std::array<glm::vec4, 6> planes{};

  static Frustum from_clip_from_world(const glm::mat4& clip_from_world);
  bool contains(glm::vec3 point) const;
  // Whether the box `aabb`, placed by `world_from_local`, reaches inside.
  bool intersects(const Aabb& aabb, const glm::mat4& world_from_local) const {
    const glm::vec3 center = glm::vec3(world_from_local * glm::vec4(aabb.center, 1.0f));
    const glm::vec3 axes[3] = {glm::vec3(world_from_local[0]) * aabb.half_extents.x,
                               glm::vec3(world_from_local[1]) * aabb.half_extents.y,
                               glm::vec3(world_from_local[2]) * aabb.half_extents.z};
    for (const glm::vec4& plane : planes) {
      const glm::vec3 normal(plane);
      const float reach = std::abs(glm::dot(normal, axes[0])) +
                          std::abs(glm::dot(normal, axes[1])) + std::abs(glm::dot(normal, axes[2]));
      if (glm::dot(normal, center) + plane.w < -reach) return false;
    }
    return true;
  }
};

inline constexpr SystemSet VisibilityCheck{"VisibilityCheck"};

// What check_visibility saw of a box when it last tested it against the frusta.
struct BoxSeen {
  Entity entity;  // a default one: nothing seen at this index
  std::uint64_t frusta_version = 0;
  Aabb box;
  glm::mat4 world_from_local{1.0f};
  bool inside = false;
};

// What check_visibility keeps from one frame to the next, so a frame allocates nothing.
struct VisibilityWork {
  std::vector<Entity> without;
  std::vector<Frustum> frusta;
  std::vector<Frustum> last_frusta;
  std::uint64_t frusta_version = 0;  // counts the changes of the frusta
  std::vector<BoxSeen> seen;         // by entity index
};

// A box is tested against the frusta again only when it, its GlobalTransform or the frusta
// (compared bit for bit) differ from the last test's.
void check_visibility(World& world, Local<VisibilityWork> work);

struct VisibilityPlugin {
  void build(App& app) const;
};

}  // namespace engine
