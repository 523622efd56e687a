/*
 * Drives World's parent and child calls through linking, refused links and the despawn of a
 * subtree. Parent on the child and Children on the parent are two views of one link, so a change
 * on one side has to show on the other. The children_of helper reads a missing Children component
 * as an empty list.
 */
#include "engine/hierarchy.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace engine {
namespace {

std::vector<Entity> children_of(const World& world, Entity parent) {
  const Children* children = world.get<Children>(parent);
  return children ? std::vector<Entity>(children->begin(), children->end()) : std::vector<Entity>{};
}

TEST(Hierarchy, ParentsAndChildrenStayConsistent) {
  World world;
  const Entity root = world.spawn();
  const Entity first = world.spawn();
  const Entity second = world.spawn();
  ASSERT_TRUE(world.set_parent(second, root));
  ASSERT_TRUE(world.set_parent(first, root));
  EXPECT_EQ(children_of(world, root), (std::vector<Entity>{second, first})) << "order added";
  EXPECT_EQ(world.get<Parent>(first)->get(), root);

  const Entity other = world.spawn();
  // No remove_parent comes first: this one call has to take first out of root's list as well as
  // put it in other's.
  ASSERT_TRUE(world.set_parent(first, other));
  EXPECT_EQ(children_of(world, root), (std::vector<Entity>{second}));
  EXPECT_EQ(children_of(world, other), (std::vector<Entity>{first}));

  // second is root's last child by now, so the whole Children component has to go, not just its
  // final entry.
  ASSERT_TRUE(world.remove_parent(second));
  EXPECT_FALSE(world.has<Children>(root)) << "no children left";
  EXPECT_FALSE(world.has<Parent>(second));
  EXPECT_FALSE(world.remove_parent(second));
}

TEST(Hierarchy, RefusesCyclesAndDeadEntities) {
  World world;
  const Entity top = world.spawn();
  const Entity middle = world.spawn();
  const Entity bottom = world.spawn();
  world.set_parent(middle, top);
  world.set_parent(bottom, middle);
  // bottom sits under middle and middle under top, so accepting this link would close a loop of
  // three.
  EXPECT_FALSE(world.set_parent(top, bottom)) << "its own descendant";
  EXPECT_FALSE(world.set_parent(top, top));
  const Entity gone = world.spawn();
  world.despawn(gone);
  EXPECT_FALSE(world.set_parent(gone, top));
  EXPECT_FALSE(world.set_parent(top, gone));
  EXPECT_FALSE(world.has<Parent>(top));
}

TEST(Hierarchy, DespawnTakesDescendantsAndLeavesTheParent) {
  World world;
  const Entity root = world.spawn();
  const Entity branch = world.spawn();
  const Entity leaf = world.spawn();
  const Entity sibling = world.spawn();
  world.set_parent(branch, root);
  world.set_parent(sibling, root);
  world.set_parent(leaf, branch);

  // Despawning branch takes leaf with it and must also strike branch from root's list, or root
  // would keep a dead child.
  ASSERT_TRUE(world.despawn(branch));
  EXPECT_FALSE(world.is_alive(leaf));
  EXPECT_EQ(children_of(world, root), (std::vector<Entity>{sibling}));
  ASSERT_TRUE(world.despawn(root));
  EXPECT_FALSE(world.is_alive(sibling));
  EXPECT_EQ(world.entities().alive_count(), 0u);
}

}  // namespace
}  // namespace engine
