// Transforms and visibility skip what did not change between frames; each change below, made
// after the scene has settled, must still reach the world transforms and the view visibility.

#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>

#include "scene_fixture.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The world place by the definition: the product of the Transforms from the root down.
glm::mat4 expected_global(const World& world, Entity entity) {
  // Reads only Transform and Parent, never a stored world transform, so a stale one cannot hide
  // itself. The entity and its ancestors all need a Transform, as the pointers are used unchecked.
  glm::mat4 matrix = world.get<Transform>(entity)->compute_matrix();
  for (const Parent* parent = world.get<Parent>(entity); parent;
       parent = world.get<Parent>(parent->get())) {
    // Each ancestor multiplies from the left: for a child C under P under root R the result is R *
    // P * C.
    matrix = world.get<Transform>(parent->get())->compute_matrix() * matrix;
  }
  return matrix;
}

bool near(const glm::mat4& a, const glm::mat4& b) {
  for (int column = 0; column < 4; ++column) {
    if (!glm::all(glm::epsilonEqual(a[column], b[column], 1e-4f))) return false;
  }
  return true;
}

// A camera at (0, 0, 5) looking at the origin; a parent at (1, 0, 0) with a mesh child on it, a
// lone mesh at the origin and a second parent far to the right. One scene for each case.
struct Scene : test_support::SceneTest {
  using SceneTest::app;
  using SceneTest::camera;
  using SceneTest::world;

  // Only spawns entities; world transforms and visibility come with the first update, which is
  // left to the test.
  Scene() {
    unit = add_mesh(Mesh::rectangle(1, 1));
    parent = world().spawn(Transform::from_xyz(1, 0, 0));
    child = world().spawn(Mesh3d{unit}, Transform{});
    world().set_parent(child, parent);
    lone = world().spawn(Mesh3d{unit}, Transform{});
    far_parent = world().spawn(Transform::from_xyz(100, 0, 0));
  }

  // Every entity with a Transform is where its hierarchy puts it.
  void expect_globals_as_defined(const std::string& name) {
    // Entities without a Transform are left out, as the definition above has nothing to compute
    // for them.
    for (auto [entity, global] : world().query<Entity, const GlobalTransform&, With<Transform>>())
      EXPECT_TRUE(near(global.matrix(), expected_global(world(), entity)))
          << name << ": entity " << to_string(entity);
  }
  Transform* transform(Entity entity) { return world().get<Transform>(entity); }
  bool seen(Entity entity) { return world().get<ViewVisibility>(entity)->visible; }
  // GoogleTest declares this pure virtual; the empty body lets a test create scenes as ordinary
  // local objects.
  void TestBody() override {}

  Handle<Mesh> unit;
  // A case may point `lone` at a new entity, and the final checks then ask about that one.
  Entity parent, child, lone, far_parent;
};

TEST(ChangeDetection, EveryKindOfChangeAfterSettlingIsPickedUp) {
  // A change to make in a settled scene, and whether `child` and `lone` should be in view one
  // update later.
  struct Case {
    const char* name;
    std::function<void(Scene&)> change;
    bool child_seen, lone_seen;
  };
  const Case cases[] = {
      {"nothing changes", [](Scene&) {}, true, true},
      {"the parent moves out of view, its child with it",
       [](Scene& t) {
         // The child's own Transform stays the same, so the change can reach it only through its
         // parent.
         t.transform(t.parent)->translation = {100, 0, 0};
       },
       false, true},
      {"the parent turns through a method",
       [](Scene& t) { t.transform(t.parent)->rotate(glm::angleAxis(kPi / 3, glm::vec3(0, 1, 0))); },
       true, true},
      {"the child moves behind the camera",
       [](Scene& t) {
         // Under the parent this is world (1, 0, 8), beyond the camera at z = 5.
         t.transform(t.child)->translation = {0, 0, 8};
       },
       false, true},
      {"the child grows through its scale",
       [](Scene& t) {
         t.transform(t.child)->scale = {3, 3, 3};
       },
       true, true},
      {"the camera turns away",
       [](Scene& t) { t.transform(t.camera)->rotate(glm::angleAxis(kPi, glm::vec3(0, 1, 0))); },
       false, false},
      {"the camera moves beside the far parent",
       [](Scene& t) {
         *t.transform(t.camera) = Transform::from_xyz(100, 0, 5);
         // The lone mesh lands at (100, 0, 0), in front of the moved camera, while the child at x
         // = 1 drops out of view.
         t.world().set_parent(t.lone, t.far_parent);
       },
       false, true},
      {"the camera's rig moves it",
       [](Scene& t) {
         const Entity rig = t.world().spawn(Transform::from_xyz(0, 0, 0));
         t.world().set_parent(t.camera, rig);
         // Settles the new parent link first, so that the rig's move is the only change left for
         // the checked update. The camera's own Transform never changes, yet its frustum has to
         // follow.
         t.app.update();
         t.transform(rig)->translation = {0, 50, 0};
       },
       false, false},
      {"the camera is switched off",
       [](Scene& t) { t.world().get<Camera>(t.camera)->is_active = false; }, false, false},
      {"the lone mesh is put under the far parent",
       [](Scene& t) { t.world().set_parent(t.lone, t.far_parent); }, true, false},
      {"the child leaves its parent",
       [](Scene& t) {
         t.world().get<Transform>(t.parent)->translation = {100, 0, 0};
         // The child is out of view by now; losing the parent then puts it at the origin by its
         // own Transform, back in view.
         t.app.update();
         t.world().remove_parent(t.child);
       },
       true, true},
      {"the child's box is replaced by one out of view",
       [](Scene& t) {
         // The box's centre is local, so in the world it lies at (1, 0, 8), behind the camera. The
         // transform stays the same, and the changed box alone must cause a new test.
         t.world().insert(t.child, Aabb{glm::vec3(0, 0, 8), glm::vec3(0.1f)});
       },
       false, true},
      {"the parent is hidden", [](Scene& t) { t.world().insert(t.parent, Visibility::hidden); },
       false, true},
      {"the child's world transform is overwritten",
       [](Scene& t) {
         *t.world().get<GlobalTransform>(t.child) = GlobalTransform(Transform::from_xyz(0, 0, 9));
       },
       true, true},
      {"the parent moves while the child has no Transform, which then comes back",
       [](Scene& t) {
         // The child returns with the same local bits and parent as last seen. What differs is the
         // parent's stamp, raised by the update during the gap, and it has to force a new world
         // place at x = 100.
         const Transform kept = *t.transform(t.child);
         t.world().remove<Transform>(t.child);
         t.transform(t.parent)->translation = {100, 0, 0};
         t.app.update();
         t.world().insert(t.child, kept);
       },
       false, true},
      {"the lone mesh is despawned and its index taken by one out of view",
       [](Scene& t) {
         t.world().despawn(t.lone);
         // The new entity may get the freed index, where records of the old mesh still lie. They
         // must not be taken for its own, or it would count as seen at the origin.
         t.lone = t.world().spawn(Mesh3d{t.unit}, Transform::from_xyz(100, 0, 0));
       },
       true, false},
      {"a mesh is added under the parent",
       [](Scene& t) {
         // Its world place is (1, 1, 0), from the parent's x and its own y.
         t.lone = t.world().spawn(Mesh3d{t.unit}, Transform::from_xyz(0, 1, 0));
         t.world().set_parent(t.lone, t.parent);
       },
       true, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A new scene for each case keeps one change, and the records left by it, from affecting the
    // next.
    Scene scene;
    // The first update fills the records and the later ones can reuse them, so the change meets a
    // scene where work is being skipped.
    for (int i = 0; i < 3; ++i)
      scene.app.update();
    ASSERT_TRUE(scene.seen(scene.child) && scene.seen(scene.lone)) << "settled";
    test.change(scene);
    // A single update: the change has to show in the same frame, not one later.
    scene.app.update();
    scene.expect_globals_as_defined(test.name);
    EXPECT_EQ(scene.seen(scene.child), test.child_seen);
    EXPECT_EQ(scene.seen(scene.lone), test.lone_seen);
  }
}

}  // namespace
}  // namespace engine
