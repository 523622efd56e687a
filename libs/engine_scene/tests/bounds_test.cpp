/*
 * Tests the world boxes measured over an entity and its descendants, the local boxes that mesh
 * entities receive, and rays cast at a placed mesh. The subtree tests use a bare World in which no
 * systems run, so they spawn world transforms directly; the mesh box test runs the app to let the
 * bounds system do its work.
 */
#include "engine_scene/bounds.h"

#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>

#include "engine_scene/mesh.h"
#include "scene_fixture.h"

namespace engine {
namespace {

void expect_near(glm::vec3 actual, glm::vec3 expected) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-5f)))
      << "(" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// Both the fallback and the starting box are empty, so the result comes from the boxes found
// alone.
WorldBox measure(World& world, Entity entity, bool descendants) {
  return subtree_world_bounds(
      BoundsQuery(world.query<const GlobalTransform&, const Aabb*, const Children*>()), entity,
      WorldBox::empty(), descendants, WorldBox::empty());
}

TEST(SubtreeWorldBounds, CornersAreTransformedButNotSorted) {
  World world;
  // Half a turn about x: the local +y corner goes down.
  const Transform half_turn{glm::vec3(0), glm::quat(-4.371139e-8f, 1, 0, 0)};
  const Entity panel =
      world.spawn(GlobalTransform(half_turn), Aabb{glm::vec3(0), glm::vec3(1.0f, 0.5625f, 0)});
  // The turn takes the local corner y = 0.5625 to -0.5625 and the opposite one to +0.5625, so max
  // - min is -1.125. Sorting the corners would lose the sign.
  const WorldBox box = measure(world, panel, true);
  EXPECT_FLOAT_EQ(box.max.x - box.min.x, 2.0f);
  EXPECT_NEAR(box.max.y - box.min.y, -1.125f, 1e-6f) << "a negative height";
}

TEST(SubtreeWorldBounds, ChildrenMergeInAndEntitiesWithoutBoxesUseTheFallback) {
  World world;
  const Entity root = world.spawn(GlobalTransform(), Aabb{glm::vec3(0), glm::vec3(1)});
  const Entity child =
      world.spawn(GlobalTransform(Transform::from_xyz(5, 0, 0)), Aabb{glm::vec3(0), glm::vec3(1)});
  // Nothing propagates here, so this place is absolute and does not add to the child's x = 5.
  const Entity grandchild = world.spawn(GlobalTransform(Transform::from_xyz(0, -7, 0)),
                                        Aabb{glm::vec3(0), glm::vec3(0.5f)});
  const Entity bare = world.spawn(GlobalTransform());
  const Entity placeless = world.spawn(Aabb{glm::vec3(0), glm::vec3(100)});
  world.set_parent(child, root);
  world.set_parent(grandchild, child);
  world.set_parent(bare, root);

  // In x the root spans -1 to 1 and the child 4 to 6, giving -1 to 6. The grandchild reaches down
  // to -7 - 0.5 = -7.5.
  const WorldBox all = measure(world, root, true);
  expect_near(all.min, {-1, -7.5f, -1});
  expect_near(all.max, {6, 1, 1});
  const WorldBox own = measure(world, root, false);
  expect_near(own.max, {1, 1, 1});
  EXPECT_EQ(measure(world, bare, true), WorldBox::empty()) << "no box, empty fallback";
  EXPECT_EQ(measure(world, placeless, true), WorldBox::empty()) << "no world transform";

  const WorldBox start{glm::vec3(-50), glm::vec3(-40)};
  const WorldBox fallback{glm::vec3(2), glm::vec3(3)};
  // The entity has no box, so the fallback 2..3 is merged into the start -50..-40, which gives
  // -50..3.
  const WorldBox grown = subtree_world_bounds(
      BoundsQuery(world.query<const GlobalTransform&, const Aabb*, const Children*>()), bare,
      fallback, true, start);
  expect_near(grown.min, glm::vec3(-50));
  expect_near(grown.max, glm::vec3(3));
}

class MeshBoundsTest : public test_support::SceneTest {};

TEST_F(MeshBoundsTest, MeshEntitiesGetTheirMeshesBoxAndFollowItsChanges) {
  const Handle<Mesh> panel = add_mesh(Mesh::rectangle(2, 1));
  const Entity entity = world().spawn(Mesh3d{panel}, Transform{});
  app.update();
  ASSERT_NE(world().get<Aabb>(entity), nullptr);
  expect_near(world().get<Aabb>(entity)->half_extents, {1, 0.5f, 0});
  // The entity itself is untouched; replacing the asset behind its handle has to be enough to
  // refresh the box.
  world().resource_mut<Assets<Mesh>>().insert(panel, Mesh::rectangle(4, 1));
  app.update();
  expect_near(world().get<Aabb>(entity)->half_extents, {2, 0.5f, 0});
}

TEST(MeshRays, HitsTheNearestTriangleOfAPlacedMesh) {
  const Mesh quad = Mesh::rectangle(2, 2);
  const Transform place{glm::vec3(0, 0, -3), glm::angleAxis(0.5f, glm::vec3(0, 1, 0)),
                        glm::vec3(2)};
  // The quad turns about its own centre at (0, 0, -3), so the tilt leaves the hit point and the
  // distance of 3 unchanged.
  const auto hit = quad.cast_ray(Ray3d{glm::vec3(0), glm::vec3(0, 0, -1)}, place.compute_matrix());
  ASSERT_TRUE(hit);
  expect_near(hit->point, {0, 0, -3});
  EXPECT_NEAR(hit->distance, 3.0f, 1e-5f);
  EXPECT_GT(hit->normal.z, 0) << "towards the ray's origin";
  EXPECT_FALSE(quad.cast_ray(Ray3d{glm::vec3(0), glm::vec3(0, 0, 1)}, place.compute_matrix()))
      << "behind the origin";
  // Scaled by 2, the quad reaches at most 2 to each side, so a ray at x = 5 misses.
  EXPECT_FALSE(
      quad.cast_ray(Ray3d{glm::vec3(5, 0, 0), glm::vec3(0, 0, -1)}, place.compute_matrix()));
}

}  // namespace
}  // namespace engine
