#include "engine_scene/transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/app.h"
#include "engine/hierarchy.h"
#include "engine/query.h"

namespace engine {

namespace {

// Bitwise equality: the same bits in give the same bits out, also for NaNs and signed zeros.
static_assert(sizeof(Transform) == 10 * sizeof(float) && sizeof(glm::mat4) == 16 * sizeof(float),
              "no padding bytes to compare");
template <class T>
bool same_bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool usable(glm::vec3 v) {
  const float length = glm::length(v);
  return std::isfinite(length) && length > 1e-6f;
}

// A unit vector at right angles to the unit vector `v` (Duff et al., "Building an Orthonormal
// Basis, Revisited").
glm::vec3 any_orthonormal(glm::vec3 v) {
  const float sign = std::copysign(1.0f, v.z);
  const float a = -1.0f / (sign + v.z);
  const float b = v.x * v.y * a;
  return {b, sign + v.y * v.y * a, -v.y};
}

}  // namespace

glm::quat look_rotation(glm::vec3 direction, glm::vec3 up) {
  const glm::vec3 back = -(usable(direction) ? glm::normalize(direction) : glm::vec3(0, 0, -1));
  const glm::vec3 wanted_up = usable(up) ? glm::normalize(up) : glm::vec3(0, 1, 0);
  const glm::vec3 crossed = glm::cross(wanted_up, back);
  const glm::vec3 right = usable(crossed) ? glm::normalize(crossed) : any_orthonormal(wanted_up);
  const glm::vec3 true_up = glm::cross(back, right);
  return glm::normalize(glm::quat_cast(glm::mat3(right, true_up, back)));
}

Transform GlobalTransform::to_transform() const {
  Transform result;
  glm::vec3 skew;
  glm::vec4 perspective;
  glm::decompose(matrix_, result.scale, result.rotation, result.translation, skew, perspective);
  return result;
}

void propagate_transforms(World& world, Local<TransformWork> work) {
  std::vector<Entity>& missing = work->missing;
  missing.clear();
  for (Entity entity : world.query<Entity, With<Transform>, Without<GlobalTransform>>()) {
    missing.push_back(entity);
  }
  for (Entity entity : missing)
    world.insert(entity, GlobalTransform());

  std::vector<TransformSeen>& seen = work->seen;
  auto as_seen = [&](Entity entity, Entity parent, std::uint64_t parent_stamp,
                     const Transform& local, const GlobalTransform& global) {
    if (seen.size() <= entity.index) return false;
    const TransformSeen& last = seen[entity.index];
    return last.entity == entity && last.parent == parent && last.parent_stamp == parent_stamp &&
           same_bits(last.local, local) && same_bits(last.global, global.matrix());
  };
  // One pass in storage order first: when every entity is as last seen, so is the hierarchy's
  // outcome, and the walk below is skipped.
  const bool all_as_seen = std::ranges::all_of(
      world.query<Entity, const Transform&, const GlobalTransform&, const Parent*>(),
      [&](const auto& item) {
        const auto& [entity, local, global, parent] = item;
        if (!parent) return as_seen(entity, Entity{}, 0, local, global);
        const Entity above = parent->get();
        const bool above_seen = above.index < seen.size() && seen[above.index].entity == above;
        return above_seen && as_seen(entity, above, seen[above.index].stamp, local, global);
      });
  if (all_as_seen) return;

  // Computes `global` from `local` below `parent` unless all it depends on is as last seen;
  // the stamp of the computation that gave `global`.
  using Pending = TransformWork::Pending;
  auto update = [&](Entity entity, const Pending& parent, const Transform& local,
                    GlobalTransform& global) {
    if (as_seen(entity, parent.entity, parent.stamp, local, global))
      return seen[entity.index].stamp;
    if (seen.size() <= entity.index) seen.resize(entity.index + 1);
    TransformSeen& last = seen[entity.index];
    global = parent.global ? parent.global->mul_transform(local) : GlobalTransform(local);
    last = {entity, parent.entity, ++work->last_stamp, parent.stamp, local, global.matrix()};
    return last.stamp;
  };

  std::vector<Pending>& pending = work->pending;
  pending.clear();
  for (auto [entity, transform, global] :
       world.query<Entity, const Transform&, GlobalTransform&, Without<Parent>>()) {
    pending.push_back({entity, &global, update(entity, Pending{}, transform, global)});
  }
  // Depth first below each root; an entity without a Transform ends its branch.
  const auto& children_of = world.query<const Children&>();
  const auto& placed = world.query<const Transform&, GlobalTransform&>();
  while (!pending.empty()) {
    const Pending parent = pending.back();
    pending.pop_back();
    const Children* children = children_of.get(parent.entity);
    if (!children) continue;
    for (Entity child : *children) {
      const auto found = placed.get(child);
      if (!found) continue;
      auto [local, global] = *found;
      pending.push_back({child, &global, update(child, parent, local, global)});
    }
  }
}

void TransformPlugin::build(App& app) const {
  app.add_systems(PostUpdate, fn<propagate_transforms>.in_set(TransformPropagate));
}

}  // namespace engine
