/*
 * Tests how entity ids are reserved, brought alive, despawned and reused. An id pairs an index
 * with a generation, so an old id stays distinct from a new one on the same index.
 */
#include "engine/entity.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Entities, StaleIdsAreNeverFound) {
  Entities entities;
  // Reserving hands out an id without making it alive; spawn is the second step and succeeds once
  // per id.
  const Entity first = entities.reserve();
  EXPECT_FALSE(entities.is_alive(first)) << "reserved, not yet spawned";
  ASSERT_TRUE(entities.spawn(first));
  EXPECT_TRUE(entities.is_alive(first));
  EXPECT_FALSE(entities.spawn(first)) << "spawned twice";

  ASSERT_TRUE(entities.despawn(first));
  EXPECT_FALSE(entities.is_alive(first));
  EXPECT_FALSE(entities.despawn(first));

  const Entity reused = entities.reserve();
  ASSERT_TRUE(entities.spawn(reused));
  EXPECT_EQ(reused.index, first.index) << "the index is used again";
  EXPECT_NE(reused.generation, first.generation);
  EXPECT_FALSE(entities.is_alive(first)) << "the old id stays stale";
  EXPECT_TRUE(entities.is_alive(reused));
  EXPECT_FALSE(entities.is_alive(Entity{})) << "the default id names nothing";
  EXPECT_FALSE(entities.is_alive(Entity{99, 1})) << "an index never handed out";
}

TEST(Entities, VisitsTheLiveInSpawnOrderAcrossReusedIndices) {
  Entities entities;
  std::vector<Entity> spawned;
  for (int i = 0; i < 4; ++i) {
    spawned.push_back(entities.reserve());
    entities.spawn(spawned.back());
  }
  // Frees an index in the middle. A visit in index order would put the later entity second; in
  // spawn order it comes last.
  entities.despawn(spawned[1]);
  const Entity later = entities.reserve();  // takes index 1 again
  entities.spawn(later);

  std::vector<Entity> visited;
  entities.for_each_alive([&](Entity entity) { visited.push_back(entity); });
  EXPECT_EQ(visited, (std::vector<Entity>{spawned[0], spawned[2], spawned[3], later}));
  EXPECT_EQ(entities.alive_count(), 4u);
  // The serial follows the order of spawning, so index 1 now ranks above the higher index spawned
  // before it.
  EXPECT_GT(entities.spawn_serial(later.index), entities.spawn_serial(spawned[3].index));
}

TEST(Entities, TextFormNamesIndexAndGeneration) {
  EXPECT_EQ(to_string(Entity{7, 3}), "7v3");
  EXPECT_EQ(fmt::format("{}", Entity{0, 1}), "0v1");
}

}  // namespace
}  // namespace engine
