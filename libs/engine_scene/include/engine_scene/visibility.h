#pragma once

// Visibility. `Visibility` is what an entity asks for (inherit from the parent, hidden, visible);
// `InheritedVisibility` is what the hierarchy makes of it; `ViewVisibility` is whether an active
// camera may see it: inherited-visible and its box (Aabb) inside some camera's frustum, or without
// a box, or with `NoFrustumCulling`. Computed in PostUpdate (set VisibilityCheck) for entities with
// a Visibility or a mesh (which get the three components when missing).

#include <array>
#include <vector>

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
  bool intersects(const Aabb& aabb, const glm::mat4& world_from_local) const;
};

inline constexpr SystemSet VisibilityCheck{"VisibilityCheck"};

// What check_visibility keeps from one frame to the next, so a frame allocates nothing.
struct VisibilityWork {
  std::vector<Entity> without;
  std::vector<Frustum> frusta;
};

void check_visibility(World& world, Local<VisibilityWork> work);

struct VisibilityPlugin {
  void build(App& app) const;
};

}  // namespace engine
