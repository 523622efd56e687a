/*
 * Checks which meshes count as visible to the fixture's camera at (0, 0, 5), and the frustum
 * planes behind that decision. The fixture tests spawn entities, run one frame and then read the
 * visibility components which that frame filled in. The last test needs no app: it builds a
 * frustum from a projection and probes it with points.
 */
#include "engine_scene/visibility.h"

#include <string>

#include <gtest/gtest.h>

#include "scene_fixture.h"

namespace engine {
namespace {

class VisibilityTest : public test_support::SceneTest {};

TEST_F(VisibilityTest, BoxesInsideAndOutsideTheCamerasFrustum) {
  const Handle<Mesh> unit = add_mesh(Mesh::rectangle(1, 1));
  struct Case {
    const char* name;
    Transform place;
    bool visible;
  };
  // At z = 0 the view reaches 5 * (4 / 3) * tan(pi / 8) = 2.76 to each side. The quad at -3.3 ends
  // at -2.8, just outside, and the one at -3.0 ends at -2.5, inside. The large one is centred at
  // 40 but spans -10 to 90, so testing its centre alone would lose it.
  const Case cases[] = {
      {"in front", Transform::from_xyz(0, 0, 0), true},
      {"behind the camera", Transform::from_xyz(0, 0, 8), false},
      {"far to the right", Transform::from_xyz(100, 0, 0), false},
      {"far away (the far plane is at infinity)", Transform::from_xyz(0, 0, -2000), true},
      {"just off the left edge", Transform::from_xyz(-3.3f, 0, 0), false},
      {"reaching in from the left", Transform::from_xyz(-3.0f, 0, 0), true},
      {"large and mostly outside", Transform{{40, 0, 0}, {1, 0, 0, 0}, {100, 1, 1}}, true},
      {"turned edge-on", Transform::from_rotation(glm::angleAxis(1.5707964f, glm::vec3(0, 1, 0))),
       true},
  };
  std::vector<Entity> entities;
  for (const Case& test : cases)
    entities.push_back(world().spawn(Mesh3d{unit}, test.place));
  app.update();
  for (std::size_t i = 0; i < entities.size(); ++i) {
    const ViewVisibility* seen = world().get<ViewVisibility>(entities[i]);
    ASSERT_NE(seen, nullptr) << cases[i].name;
    EXPECT_EQ(seen->visible, cases[i].visible) << cases[i].name;
  }
}

TEST_F(VisibilityTest, HiddenParentsUnculledEntitiesAndInactiveCameras) {
  const Handle<Mesh> unit = add_mesh(Mesh::rectangle(1, 1));
  const Entity parent = world().spawn(Visibility::hidden, Transform{});
  // Has no visibility of its own set, so it takes the hidden state of its parent.
  const Entity child = world().spawn(Mesh3d{unit}, Transform{});
  const Entity shown_child = world().spawn(Mesh3d{unit}, Transform{}, Visibility::visible);
  world().set_parent(child, parent);
  world().set_parent(shown_child, parent);
  // At z = 9 it is behind the camera, so only NoFrustumCulling can make it visible.
  const Entity behind_unculled =
      world().spawn(Mesh3d{unit}, Transform::from_xyz(0, 0, 9), NoFrustumCulling{});
  app.update();
  EXPECT_FALSE(world().get<InheritedVisibility>(child)->visible);
  EXPECT_FALSE(world().get<ViewVisibility>(child)->visible);
  EXPECT_TRUE(world().get<ViewVisibility>(shown_child)->visible) << "visible overrides";
  EXPECT_TRUE(world().get<ViewVisibility>(behind_unculled)->visible);

  // Visibility in view is worked out anew each frame, so the entity that passed above loses it.
  world().get<Camera>(camera)->is_active = false;
  app.update();
  EXPECT_FALSE(world().get<ViewVisibility>(shown_child)->visible) << "no active camera";
}

TEST(Frustum, PlanesOfAPerspectiveCamera) {
  // Half of 90 degrees has a tangent of 1, so at depth 5 the view is 5 wide to each side: 4.9 is
  // in, 5.1 is out. The default GlobalTransform puts the camera at the origin, looking along -z.
  const PerspectiveProjection projection{.fov = 1.5707964f, .aspect_ratio = 1, .near = 1};
  const Frustum frustum =
      Frustum::from_clip_from_world(clip_from_world(Projection(projection), GlobalTransform()));
  EXPECT_TRUE(frustum.contains({0, 0, -5}));
  EXPECT_TRUE(frustum.contains({4.9f, 0, -5}));
  EXPECT_FALSE(frustum.contains({5.1f, 0, -5})) << "90 degrees: the edge is at x = -z";
  EXPECT_FALSE(frustum.contains({0, 0, -0.5f})) << "before the near plane";
  EXPECT_TRUE(frustum.contains({0, 0, -1e6f})) << "the far plane is at infinity";
  EXPECT_FALSE(frustum.contains({0, 0, 1})) << "behind the camera";
}

}  // namespace
}  // namespace engine
