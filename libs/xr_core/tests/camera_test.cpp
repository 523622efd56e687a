// XR cameras: the projection from the view's angles, its operations, the components an XR
// camera brings and its render-world twin.

#include "xr_core/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_access.hpp>

#include "engine/engine.h"
#include "xr_core/session_plugin.h"

namespace xr_core {
namespace {

using engine::App;
using engine::Entity;

// Compares a matrix column or a clip-space point component by component; the message names the
// index that is off.
void expect_near(glm::vec4 actual, glm::vec4 expected) {
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}
void expect_near(glm::vec3 actual, glm::vec3 expected) {
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "component " << i;
}

// 45 degrees in radians. A field of view from -quarter to quarter has edges at tangents -1 and 1,
// which keeps the expected matrices to ones and zeros.
const float quarter = std::atan(1.0f);  // tan = 1

// The tangents span 1 - (-1) = 2, so the scale 2 / 2 is 1 on both axes. GLM indexes columns first:
// m[2] holds what view z contributes, and its last entry of -1 makes w the distance ahead of the
// camera.
TEST(CalculateProjection, SymmetricNinetyDegrees) {
  const glm::mat4 m = calculate_projection(0.1f, -quarter, quarter, -quarter, quarter);
  expect_near(m[0], {1, 0, 0, 0});
  expect_near(m[1], {0, 1, 0, 0});
  expect_near(m[2], {0, 0, 0, -1});
  expect_near(m[3], {0, 0, 0.1f, 0});
}

// Horizontally the tangents run from -2 to 1: the scale is 2 / 3 and the shift (1 - 2) / 3 = -1/3.
// Vertically they run from -0.5 to 1.5: the scale is 2 / 2 = 1 and the shift (1.5 - 0.5) / 2 =
// 0.5.
TEST(CalculateProjection, AsymmetricAnglesShiftTheCentre) {
  const glm::mat4 m = calculate_projection(0.1f, std::atan(-2.0f), std::atan(1.0f),
                                           std::atan(-0.5f), std::atan(1.5f));
  EXPECT_NEAR(m[0][0], 2.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(m[2][0], -1.0f / 3.0f, 1e-6f);
  // Up and down not swapped: down −0.5, up 1.5 gives a centre shifted upwards.
  EXPECT_NEAR(m[1][1], 1.0f, 1e-6f);
  EXPECT_NEAR(m[2][1], 0.5f, 1e-6f);
  // The upper edge maps to +1 and the lower edge to −1.
  const glm::vec4 upper = m * glm::vec4(0, 1.5f, -1, 1);
  // At distance 1 the point's y equals the tangent of its angle, so the edges can be checked
  // directly: 1.5 - 0.5 = 1 and -0.5 - 0.5 = -1, both with w = 1.
  const glm::vec4 lower = m * glm::vec4(0, -0.5f, -1, 1);
  EXPECT_NEAR(upper.y / upper.w, 1.0f, 1e-6f);
  EXPECT_NEAR(lower.y / lower.w, -1.0f, 1e-6f);
}

// Depth is reversed: 1 on the near plane and falling towards 0 with distance. At 3 units z stays
// 0.1 while w is 3, which gives 0.1 / 3.
TEST(CalculateProjection, DepthIsNearOverDistance) {
  const glm::mat4 m = calculate_projection(0.1f, -quarter, quarter, -quarter, quarter);
  const glm::vec4 clip = m * glm::vec4(0, 0, -3, 1);
  EXPECT_NEAR(clip.z / clip.w, 0.1f / 3, 1e-7f);
  const glm::vec4 on_near = m * glm::vec4(0, 0, -0.1f, 1);
  EXPECT_NEAR(on_near.z / on_near.w, 1.0f, 1e-6f);
}

// The near value is a field of its own, not read from the matrix: it is 0.1 here although the
// matrix is still the identity.
TEST(XrProjection, DefaultIsTheIdentityWithFarZero) {
  const XrProjection projection;
  EXPECT_EQ(projection.clip_from_view(), glm::mat4(1.0f));
  EXPECT_EQ(projection.far(), 0.0f);
  expect_near(projection.frustum_corners(2, 4)[0], {2, -2, -2});
  EXPECT_EQ(debug_text(projection),
            "XrProjection { projection_matrix: [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, "
            "0, 1]], near: 0.1 }");
}

// Here [2][2] is 0 and [3][2] is 0.1. The far distance must come out as infinity, not as a small
// finite number that would cut the view off.
TEST(XrProjection, AMatrixWithoutFarPlaneHasAnInfiniteFar) {
  XrProjection projection;
  projection.projection_matrix = calculate_projection(0.1f, -quarter, quarter, -quarter, quarter);
  EXPECT_TRUE(std::isinf(projection.far()));
}

// The corners run lower right, upper right, upper left, lower left, first at the nearer distance
// and then at the farther one. With edge tangents of 1, x and y reach exactly as far as the
// distance: 2 at 2 and 5 at 5.
TEST(XrProjection, FrustumCornersOfTheSymmetricProjection) {
  XrProjection projection;
  projection.projection_matrix = calculate_projection(0.1f, -quarter, quarter, -quarter, quarter);
  const auto corners = projection.frustum_corners(2, 5);
  const glm::vec3 expected[8] = {{2, -2, 2}, {2, 2, 2}, {-2, 2, 2}, {-2, -2, 2},
                                 {5, -5, 5}, {5, 5, 5}, {-5, 5, 5}, {-5, -5, 5}};
  for (int i = 0; i < 8; ++i)
    expect_near(corners[i], expected[i]);
}

// The view's angles alone fix the shape, so no aspect ratio may enter. The size 0 by 0 is included
// because a width divided by height would break down there.
TEST(XrProjection, TheViewportSizeChangesNothing) {
  XrProjection projection;
  projection.projection_matrix = calculate_projection(0.1f, -0.5f, 0.7f, -0.4f, 0.6f);
  const glm::mat4 before = projection.clip_from_view();
  for (auto [w, h] : {std::pair{0.0f, 0.0f}, std::pair{1920.0f, 1080.0f}}) {
    projection.update(w, h);
    EXPECT_EQ(projection.clip_from_view(), before);
  }
}

// The call must end the process, so GoogleTest runs it in a child process and matches the text
// against its error output. Suites whose names end in DeathTest run before the others.
TEST(XrProjectionDeathTest, ASubViewEndsTheProgram) {
  const XrProjection projection;
  EXPECT_DEATH(projection.clip_from_view_for_sub_view(SubView{}),
               "sub view not supported for xr camera");
}

TEST(XrProjection, APointFarAheadIsInTheFrustumAndOneBehindIsNot) {
  XrProjection projection;
  projection.projection_matrix = calculate_projection(0.1f, -0.8f, 0.7f, -0.72f, 0.75f);
  const engine::GlobalTransform camera(engine::Transform::from_xyz(1, 1.6f, 0));
  const engine::Frustum frustum = projection.frustum(camera);
  EXPECT_TRUE(frustum.contains({1, 1.6f, -100}));
  // This point also proves that the camera's position is used: seen from the origin, its y of 1.6
  // at distance 1 would lie above the upper edge, tan(0.75) being about 0.93.
  EXPECT_TRUE(frustum.contains({1, 1.6f, -1}));
  EXPECT_FALSE(frustum.contains({1, 1.6f, 1}));
  EXPECT_FALSE(frustum.contains({1, 1.6f, -0.05f})) << "nearer than the near plane";
  // The engine's own culling of the camera sees it too.
  const engine::Frustum engine_frustum = engine::Frustum::from_clip_from_world(
      engine::clip_from_world(engine::Projection(projection), camera));
  EXPECT_TRUE(engine_frustum.contains({1, 1.6f, -100}));
}

// Two entries are overwritten by hand to get a finite far: 20 / (1 + 1) = 10. Plane 4 must then
// keep a point 9 ahead and reject one 11 ahead; a negative sum of dot product and w means outside.
TEST(XrProjection, AFiniteFarCutsTheFrustum) {
  XrProjection projection;
  projection.projection_matrix = calculate_projection(0.1f, -quarter, quarter, -quarter, quarter);
  projection.projection_matrix[2][2] = 1.0f;   // far = near / 2 = 0.05 by the formula
  projection.projection_matrix[3][2] = 20.0f;  // far = 20 / 2 = 10
  EXPECT_FLOAT_EQ(projection.far(), 10.0f);
  const engine::Frustum frustum = projection.frustum(engine::GlobalTransform{});
  EXPECT_GE(glm::dot(glm::vec3(frustum.planes[4]), glm::vec3(0, 0, -9)) + frustum.planes[4].w,
            0.0f);
  EXPECT_LT(glm::dot(glm::vec3(frustum.planes[4]), glm::vec3(0, 0, -11)) + frustum.planes[4].w,
            0.0f);
}

// engine::Projection holds the custom projection by value: writing through the copy must leave the
// first holder at 0.5. Both numbers are exact in binary, so plain equality is enough.
TEST(XrProjection, CopiesOwnTheirProjection) {
  XrProjection first;
  first.near = 0.5f;
  engine::Projection held(first);
  engine::Projection copy = held;
  copy.custom<XrProjection>()->near = 0.25f;
  EXPECT_EQ(held.custom<XrProjection>()->near, 0.5f);
}

// The render sub app goes in before the plugins, so it already exists when they are added.
App xr_app(bool render_world) {
  App app;
  if (render_world) app.insert_sub_app(engine::RenderApp, engine::SubApp::render_world());
  app.add_plugins(XrSessionPlugin{}, XrCameraPlugin{});
  return app;
}

// No frame is run: the components must be there as soon as spawn returns. The identity matrix
// shows that the projection is a default XrProjection whose angles have not been filled in yet.
TEST(XrCameraPlugin, AnXrCameraBringsCameraTrackerProjectionAndTwinMarker) {
  App app = xr_app(false);
  engine::World& world = app.world();
  const Entity camera = world.spawn(XrCamera{1});
  EXPECT_TRUE(world.has<engine::Camera>(camera));
  EXPECT_TRUE(world.has<engine::Camera3d>(camera));
  EXPECT_TRUE(world.has<XrTracker>(camera));
  EXPECT_TRUE(world.has<XrRenderTwin>(camera));
  const engine::Projection* projection = world.get<engine::Projection>(camera);
  ASSERT_NE(projection, nullptr);
  ASSERT_NE(projection->custom<XrProjection>(), nullptr);
  EXPECT_EQ(projection->clip_from_view(), glm::mat4(1.0f));
}

TEST(XrCameraPlugin, TwinsGetXrCameraEveryFrameHiddenOrNotAndLoseItOnRemoval) {
  App app = xr_app(true);
  engine::World& world = app.world();
  const Entity left = world.spawn(XrCamera{0}, engine::Visibility::hidden);
  const Entity right = world.spawn(XrCamera{1});
  app.update();
  engine::World& render = app.sub_app(engine::RenderApp).world();
  // Maps each main-world camera to its entity in the render world, so the two sides can be
  // compared pair by pair.
  const auto& twins = render.resource<XrCameraTwins>().main_to_twin;
  ASSERT_EQ(twins.size(), 2u);
  for (auto [main, twin] : twins) {
    ASSERT_NE(render.get<XrCamera>(twin), nullptr);
    EXPECT_EQ(*render.get<XrCamera>(twin), *world.get<XrCamera>(main));
  }
  // One camera changes and the other loses its component before the same frame, so this update has
  // to both refresh a twin and strip one.
  world.get<XrCamera>(right)->view_index = 7;
  world.remove<XrCamera>(left);
  app.update();
  for (auto [main, twin] : render.resource<XrCameraTwins>().main_to_twin) {
    if (main == left) {
      EXPECT_EQ(render.get<XrCamera>(twin), nullptr);
      EXPECT_TRUE(render.has<XrRenderTwin>(twin)) << "its other components stay";
    } else {
      EXPECT_EQ(render.get<XrCamera>(twin)->view_index, 7u);
    }
  }
}

}  // namespace
}  // namespace xr_core
