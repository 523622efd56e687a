/*
 * Decides each frame which entities the active cameras can see. The system first adds missing
 * visibility components, then builds one frustum per active camera, and for each entity combines
 * what its ancestors ask for with a box test against those frusta. Box results are kept by entity
 * index in the system's local work; a version number that rises when the frusta change makes them
 * stale. World transforms and boxes have to be current before it runs.
 */
#include "engine_scene/visibility.h"

#include <cmath>
#include <cstring>
#include <tuple>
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
  // A point is inside when -w <= x <= w, which is row3 + row0 >= 0 and row3 - row0 >= 0; y works
  // the same way.
  frustum.planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                    row(3) - row(1), row(2),          row(3) - row(2)};
  for (glm::vec4& plane : frustum.planes) {
    const float length = glm::length(glm::vec3(plane));
    // Scaling keeps the sign and turns the result into a distance. A plane with a zero normal, as
    // from an infinite far plane, is left alone, since dividing would give NaN.
    if (length > 0) plane /= length;
  }
  return frustum;
}

bool Frustum::contains(glm::vec3 point) const {
  for (const glm::vec4& plane : planes) {
    // A point exactly on a plane counts as inside.
    if (glm::dot(glm::vec3(plane), point) + plane.w < 0) return false;
  }
  return true;
}

namespace {

void add_missing_components(World& world, std::vector<Entity>& without) {
  without.clear();
  for (Entity entity : world.query<Entity, With<Mesh3d>, Without<Visibility>>()) {
    without.push_back(entity);
  }
  // Inserting changes what the query matches, so the entities are collected first. This pass also
  // has to precede the next, which picks up the Visibility added here.
  for (Entity entity : without)
    world.insert(entity, Visibility::inherited);
  without.clear();
  for (Entity entity : world.query<Entity, With<Visibility>, Without<ViewVisibility>>()) {
    without.push_back(entity);
  }
  for (Entity entity : without)
    world.insert(entity, InheritedVisibility{}, ViewVisibility{});
}

// Visible unless the first ancestor-or-self that does not inherit is hidden; `asked` and
// `parent` are the entity's own.
template <class AncestorQuery>
bool inherited_visible(const AncestorQuery& ancestors, const Visibility* asked,
                       const Parent* parent) {
  for (;;) {
    if (!asked) return true;
    // The nearest explicit answer wins: a visible child of a hidden parent is seen, while an
    // inheriting one is not.
    if (*asked != Visibility::inherited) return *asked == Visibility::visible;
    if (!parent) return true;
    const auto above = ancestors.get(parent->get());
    if (!above) return true;  // gone, or asks nothing
    asked = &std::get<0>(*above);
    parent = std::get<1>(*above);
  }
}

static_assert(sizeof(Frustum) == 24 * sizeof(float) && sizeof(Aabb) == 6 * sizeof(float),
              "no padding bytes to compare");
template <class T>
bool same_bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool same_frusta(const std::vector<Frustum>& a, const std::vector<Frustum>& b) {
  // An empty vector may have a null data pointer, which memcmp must not be given even for zero
  // bytes.
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Frustum)) == 0);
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
  if (!same_frusta(frusta, work->last_frusta)) {
    work->last_frusta = frusta;
    ++work->frusta_version;
  }
  // Whether the box reaches into a frustum, tested again only when something changed.
  auto inside = [&](Entity entity, const Aabb& box, const glm::mat4& world_from_local) {
    if (work->seen.size() <= entity.index) work->seen.resize(entity.index + 1);
    BoxSeen& last = work->seen[entity.index];
    // Indices are reused after a despawn, so the stored entity has to match as well as the inputs.
    if (last.entity == entity && last.frusta_version == work->frusta_version &&
        same_bits(last.box, box) && same_bits(last.world_from_local, world_from_local)) {
      return last.inside;
    }
    const bool reaches = std::ranges::any_of(
        frusta, [&](const Frustum& frustum) { return frustum.intersects(box, world_from_local); });
    last = {entity, work->frusta_version, box, world_from_local, reaches};
    return reaches;
  };
  const auto& ancestors = world.query<const Visibility&, const Parent*>();
  for (auto [entity, inherited, seen, box, transform, unculled, asked, parent] :
       world.query<Entity, InheritedVisibility&, ViewVisibility&, const Aabb*,
                   const GlobalTransform*, const NoFrustumCulling*, const Visibility*,
                   const Parent*>()) {
    inherited.visible = inherited_visible(ancestors, asked, parent);
    // Without an active camera nothing is in view, not even entities exempt from culling.
    bool in_view = inherited.visible && !frusta.empty();
    // An entity lacking a box or a world transform cannot be tested and stays in view.
    if (in_view && box && transform && !unculled)
      in_view = inside(entity, *box, transform->matrix());
    seen.visible = in_view;
  }
}

void VisibilityPlugin::build(App& app) const {
  app.add_systems(PostUpdate, fn<check_visibility>.in_set(VisibilityCheck));
}

}  // namespace engine
