#include "engine_scene/transform.h"

#include <cmath>
#include <utility>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/app.h"
#include "engine/hierarchy.h"
#include "engine/query.h"

namespace engine {

namespace {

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

glm::mat4 Transform::compute_matrix() const {
  glm::mat4 matrix = glm::mat4_cast(rotation);
  matrix[0] *= scale.x;
  matrix[1] *= scale.y;
  matrix[2] *= scale.z;
  matrix[3] = glm::vec4(translation, 1.0f);
  return matrix;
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

  std::vector<std::pair<Entity, GlobalTransform>>& pending = work->pending;
  pending.clear();
  for (auto [entity, transform, global] :
       world.query<Entity, const Transform&, GlobalTransform&, Without<Parent>>()) {
    global = GlobalTransform(transform);
    pending.emplace_back(entity, global);
  }
  // Depth first below each root; an entity without a Transform ends its branch.
  while (!pending.empty()) {
    const auto [parent, parent_global] = pending.back();
    pending.pop_back();
    const Children* children = world.get<Children>(parent);
    if (!children) continue;
    for (Entity child : *children) {
      const Transform* local = world.get<Transform>(child);
      GlobalTransform* global = world.get<GlobalTransform>(child);
      if (!local || !global) continue;
      *global = parent_global.mul_transform(*local);
      pending.emplace_back(child, *global);
    }
  }
}

void TransformPlugin::build(App& app) const {
  app.add_systems(PostUpdate, fn<propagate_transforms>.in_set(TransformPropagate));
}

}  // namespace engine
