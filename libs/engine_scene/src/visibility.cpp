#include "engine_scene/visibility.h"

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/app.h"
#include "engine_scene/camera.h"
#include "engine_scene/mesh.h"

namespace engine {

// Gribb and Hartmann: each plane is the last row of the matrix plus or minus another row; the
// depth planes are those of the range 0..w (an infinite far plane leaves a plane that holds
// every point in front of the camera).
Frustum Frustum::from_clip_from_world(const glm::mat4& m) {
  auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Frustum frustum;
  frustum.planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                    row(3) - row(1), row(2),          row(3) - row(2)};
  for (glm::vec4& plane : frustum.planes) {
    const float length = glm::length(glm::vec3(plane));
    if (length > 0) plane /= length;
  }
  return frustum;
}

bool Frustum::contains(glm::vec3 point) const {
  for (const glm::vec4& plane : planes) {
    if (glm::dot(glm::vec3(plane), point) + plane.w < 0) return false;
  }
  return true;
}

bool Frustum::intersects(const Aabb& aabb, const glm::mat4& world_from_local) const {
  const glm::vec3 center = glm::vec3(world_from_local * glm::vec4(aabb.center, 1.0f));
  const glm::vec3 axes[3] = {glm::vec3(world_from_local[0]) * aabb.half_extents.x,
                             glm::vec3(world_from_local[1]) * aabb.half_extents.y,
                             glm::vec3(world_from_local[2]) * aabb.half_extents.z};
  for (const glm::vec4& plane : planes) {
    const glm::vec3 normal(plane);
    const float reach = std::abs(glm::dot(normal, axes[0])) + std::abs(glm::dot(normal, axes[1])) +
                        std::abs(glm::dot(normal, axes[2]));
    if (glm::dot(normal, center) + plane.w < -reach) return false;
  }
  return true;
}

namespace {

void add_missing_components(World& world, std::vector<Entity>& without) {
  without.clear();
  for (Entity entity : world.query<Entity, With<Mesh3d>, Without<Visibility>>()) {
    without.push_back(entity);
  }
  for (Entity entity : without)
    world.insert(entity, Visibility::inherited);
  without.clear();
  for (Entity entity : world.query<Entity, With<Visibility>, Without<ViewVisibility>>()) {
    without.push_back(entity);
  }
  for (Entity entity : without)
    world.insert(entity, InheritedVisibility{}, ViewVisibility{});
}

// Visible unless the first ancestor-or-self that does not inherit is hidden.
bool inherited_visible(const World& world, Entity entity) {
  for (;;) {
    const Visibility* asked = world.get<Visibility>(entity);
    if (!asked) return true;
    if (*asked != Visibility::inherited) return *asked == Visibility::visible;
    const Parent* parent = world.get<Parent>(entity);
    if (!parent) return true;
    entity = parent->get();
  }
}

}  // namespace

void check_visibility(World& world, Local<VisibilityWork> work) {
  add_missing_components(world, work->without);
  std::vector<Frustum>& frusta = work->frusta;
  frusta.clear();
  for (auto [camera, projection, transform] :
       world.query<const Camera&, const Projection&, const GlobalTransform&>()) {
    if (camera.is_active)
      frusta.push_back(Frustum::from_clip_from_world(clip_from_world(projection, transform)));
  }
  for (auto [entity, inherited, seen, box, transform, unculled] :
       world.query<Entity, InheritedVisibility&, ViewVisibility&, const Aabb*,
                   const GlobalTransform*, const NoFrustumCulling*>()) {
    inherited.visible = inherited_visible(world, entity);
    bool in_view = inherited.visible && !frusta.empty();
    if (in_view && box && transform && !unculled) {
      in_view = std::ranges::any_of(frusta, [&](const Frustum& frustum) {
        return frustum.intersects(*box, transform->matrix());
      });
    }
    seen.visible = in_view;
  }
}

void VisibilityPlugin::build(App& app) const {
  app.add_systems(PostUpdate, fn<check_visibility>.in_set(VisibilityCheck));
}

}  // namespace engine
