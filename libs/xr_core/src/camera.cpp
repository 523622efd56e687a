/*
 * Builds the projection of a headset view, derives culling planes and corners from its matrix, and
 * mirrors XR cameras into the render world. The plugin makes an XrCamera bring the engine's camera
 * components with it and hooks its removal, which queues the entity in the main world. Each
 * extraction drains that queue first and then copies the remaining cameras onto twins, which are
 * found again through XrCameraTwins and reused from frame to frame.
 */
#include "xr_core/camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/error.h"
#include "engine/sub_app.h"
#include "xr_core/session_plugin.h"

namespace xr_core {

glm::mat4 XrProjection::clip_from_view_for_sub_view(const SubView&) const {
  engine::fatal("sub view not supported for xr camera");
}

float XrProjection::far() const {
  const float depth_scale = projection_matrix[2][2];
  // The exact comparison works because calculate_projection writes a literal 0 here. Without this
  // branch, a near distance of 0.1 would give 0.1 / (0 + 1) = 0.1 instead of infinity.
  if (depth_scale == 0.0f) return std::numeric_limits<float>::infinity();
  return projection_matrix[3][2] / (depth_scale + 1.0f);
}

std::array<glm::vec3, 8> XrProjection::frustum_corners(float near_depth, float far_depth) const {
  const glm::mat4 view_from_clip = glm::inverse(projection_matrix);
  constexpr glm::vec2 signs[4] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
  std::array<glm::vec3, 8> corners;
  for (std::size_t i = 0; i < 4; ++i) {
    // Clip depth equal to w is the near plane under reversed depth. `near` is multiplied in here
    // and divided out below, so it must not be 0.
    glm::vec4 p = view_from_clip * glm::vec4(signs[i].x * near, signs[i].y * near, near, near);
    p /= near;
    // For a matrix from calculate_projection, x and y are now the tangents of the edge angles and
    // z is 1, so scaling gives a corner whose z is the depth passed in. With 45 degrees on every
    // side, the top-right corner at depth 2 is (2, 2, 2).
    const glm::vec3 unit(p.x, p.y, -p.z);
    corners[i] = unit * near_depth;
    corners[i + 4] = unit * far_depth;
  }
  return corners;
}

engine::Frustum XrProjection::frustum(const engine::GlobalTransform& camera) const {
  engine::Frustum frustum =
      engine::Frustum::from_clip_from_world(projection_matrix * glm::inverse(camera.matrix()));
  // With reversed depth the far side is the plane depth >= 0 (the fifth).
  if (const float distance = far(); std::isfinite(distance)) {
    const glm::vec3 forward = camera.forward();
    // A point is inside while its distance along `forward` is at most `distance`. For a camera at
    // the origin looking along -z with distance 100, the plane is (0, 0, 1, 100), which reaches
    // zero at z = -100.
    frustum.planes[4] = glm::vec4(-forward, glm::dot(forward, camera.translation()) + distance);
  }
  return frustum;
}

std::string debug_text(const XrProjection& projection) {
  const glm::mat4& m = projection.projection_matrix;
  std::string columns;
  for (int c = 0; c < 4; ++c) {
    columns +=
        fmt::format("{}[{}, {}, {}, {}]", c == 0 ? "" : ", ", m[c][0], m[c][1], m[c][2], m[c][3]);
  }
  return fmt::format("XrProjection {{ projection_matrix: [{}], near: {} }}", columns,
                     projection.near);
}

glm::mat4 calculate_projection(float near, float left, float right, float down, float up) {
  const float l = std::tan(left);
  const float r = std::tan(right);
  const float d = std::tan(down);
  const float u = std::tan(up);
  glm::mat4 m(0.0f);
  m[0] = {2 / (r - l), 0, 0, 0};
  m[1] = {0, 2 / (u - d), 0, 0};
  // The first two terms shift the centre when the angles are uneven. With tangents l = -1 and r =
  // 0.5, the right edge at distance 1 maps to 1.333 * 0.5 + 0.333 = 1. The -1 makes clip w the
  // distance in front of the camera.
  m[2] = {(l + r) / (r - l), (d + u) / (u - d), 0, -1};
  // Depth is therefore near / distance: with near 0.1 it is 1 at 0.1 and 0.01 at 10.
  m[3] = {0, 0, near, 0};
  return m;
}

namespace {

// Each frame, every XR camera's XrCamera onto its render-world twin (visible or not), and the
// removals since the last frame.
void extract_xr_cameras(engine::World& render) {
  const engine::MainWorldRef* main_ref = render.get_resource<engine::MainWorldRef>();
  if (main_ref == nullptr || main_ref->world == nullptr) return;
  engine::World* main = main_ref->world;
  XrCameraTwins& twins = render.init_resource<XrCameraTwins>();
  // The pointer leads into the vector, so it is valid only until the next emplace_back.
  auto twin_of = [&](engine::Entity entity) -> engine::Entity* {
    auto it = std::ranges::find(twins.main_to_twin, entity,
                                &std::pair<engine::Entity, engine::Entity>::first);
    return it == twins.main_to_twin.end() ? nullptr : &it->second;
  };
  // Removals go before the copying: a camera that lost and regained XrCamera since the last
  // extraction gets it back in the loop below.
  if (XrCameraRemovals* removals = main->get_resource_mut<XrCameraRemovals>()) {
    for (engine::Entity removed : removals->entities) {
      // Only the component goes. The twin and its entry stay and serve again if the entity regains
      // XrCamera.
      if (engine::Entity* twin = twin_of(removed)) render.remove<XrCamera>(*twin);
    }
    removals->entities.clear();
  }
  for (auto [entity, camera] : main->query<engine::Entity, const XrCamera&>()) {
    engine::Entity* twin = twin_of(entity);
    if (twin == nullptr) {
      twins.main_to_twin.emplace_back(entity, render.spawn(XrRenderTwin{}));
      twin = &twins.main_to_twin.back().second;
    }
    render.insert(*twin, camera);
  }
}

void queue_removal(engine::World& world, engine::Entity entity) {
  world.init_resource<XrCameraRemovals>().entities.push_back(entity);
}

}  // namespace

void XrCameraPlugin::build(engine::App& app) const {
  engine::World& world = app.world();
  world.register_required_component<XrCamera, engine::Camera>();
  world.register_required_component<XrCamera, engine::Camera3d>();
  world.register_required_component<XrCamera, engine::Projection>(
      engine::Projection(XrProjection{}));
  // Through the hook that the session plugin sets on XrTracker, this places the camera under the
  // tracking root.
  world.register_required_component<XrCamera, XrTracker>();
  world.register_required_component<XrCamera, XrRenderTwin>();
  world.set_component_hook<XrCamera>(engine::HookKind::on_remove, queue_removal);
  if (engine::SubApp* render = app.get_sub_app(engine::RenderApp))
    render->add_systems(engine::ExtractSchedule, engine::fn<extract_xr_cameras>);
}

}  // namespace xr_core
