/*
 * Tests that commands queued by a system change the world after that system and before the next
 * one, in the order given. The fixture runs systems through a schedule of their own on one shared
 * world. Systems leave their findings in the Trace and Spawned resources, and a FailureLog
 * collects what failing commands report.
 */
#include "engine/commands.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "failure_log.h"

namespace commands_test {

using namespace engine;
using engine::test_support::FailureLog;
using engine::test_support::Trace;

struct Marker {
  int value = 0;
};
struct Other {};
struct Spawned {
  Entity entity;
};

void spawns(Commands commands, ResMut<Spawned> spawned) {
  // The id is known at once, while the entity comes alive when the commands are applied.
  spawned->entity = commands.spawn(Marker{1}).id();
}
void counts_markers(Query<const Marker&> markers, ResMut<Trace> trace) {
  trace->steps.push_back("markers " + std::to_string(markers.size()));
}

class CommandsTest : public ::testing::Test {
 protected:
  CommandsTest() {
    world.init_resource<Trace>();
    world.init_resource<Spawned>();
  }
  // Each call builds a new schedule, but the world stays, so a second run sees what the first one
  // left.
  void run(SystemConfigs systems) {
    Schedule schedule(Update);
    schedule.add_systems(std::move(systems));
    schedule.run(world);
  }
  const std::vector<std::string>& steps() { return world.resource<Trace>().steps; }

  World world;
  // Declared after world because it is constructed from it; members are destroyed in reverse
  // order, so the log goes first.
  FailureLog log{world};
};

TEST_F(CommandsTest, AppliedRightAfterTheSystemBeforeTheNextOne) {
  // The same counting system stands on both sides of the spawn: 0 markers before it, 1 after,
  // within one run of the schedule.
  run(chain(fn<counts_markers>, fn<spawns>, fn<counts_markers>));
  EXPECT_EQ(steps(), (std::vector<std::string>{"markers 0", "markers 1"}));
  EXPECT_TRUE(world.is_alive(world.resource<Spawned>().entity));
}

TEST_F(CommandsTest, AppliedInTheOrderGiven) {
  run(named("queues", [](Commands commands) {
    EntityCommands entity = commands.spawn(Marker{1});
    const Entity id = entity.id();
    entity.insert(Other{}).remove<Marker>().insert(Marker{2});
    // The id is captured by value, since the closure runs after the system body and its locals are
    // gone.
    commands.queue([id](World& world) {
      world.resource_mut<Trace>().steps.push_back("marker " +
                                                  std::to_string(world.get<Marker>(id)->value));
    });
    // The fixture's Spawned holds a default entity. The next command traces "after" just if this
    // insertion was applied first.
    commands.insert_resource(Spawned{id});
    commands.queue([](World& world) {
      world.resource_mut<Trace>().steps.push_back(
          world.resource<Spawned>().entity == Entity{} ? "before" : "after");
    });
  }));
  EXPECT_EQ(steps(), (std::vector<std::string>{"marker 2", "after"}));
  const Entity id = world.resource<Spawned>().entity;
  EXPECT_TRUE(world.has<Other>(id));
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(CommandsTest, FailedCommandsAreReportedAndTheRestStillRun) {
  // Spawned and despawned beforehand, which gives an id that was once valid but is now stale.
  const Entity gone = world.spawn();
  world.despawn(gone);
  run(named("acts_on_gone", [gone](Commands commands) {
    commands.entity(gone).insert(Marker{});
    commands.entity(gone).despawn();
    commands.queue([](World&) -> Result<> { return fail("refused"); });
    // Queued behind three failing commands, so the single marker found below shows that the queue
    // went on.
    commands.spawn(Marker{7});
  }));
  EXPECT_EQ(log.entries, (std::vector<std::string>{
                             "command `insert`: Could not insert a component into entity " +
                                 to_string(gone) + ": it does not exist",
                             "command `despawn`: Could not despawn entity " + to_string(gone) +
                                 ": it does not exist",
                             "command `queue`: refused"}));
  EXPECT_EQ(world.query<const Marker&>().size(), 1u);
}

TEST_F(CommandsTest, DespawnTakesTheChildrenAlong) {
  run(named("builds", [](Commands commands, ResMut<Spawned> spawned) {
    EntityCommands root = commands.spawn(Marker{0});
    // spawn_child returns the child, so marker 2 becomes a grandchild. The root has two children,
    // 1 and 3, and the tree four markers.
    root.spawn_child(Marker{1}).spawn_child(Marker{2});
    root.spawn_child(Marker{3});
    spawned->entity = root.id();
  }));
  const Entity root = world.resource<Spawned>().entity;
  ASSERT_EQ(world.get<Children>(root)->size(), 2u);
  EXPECT_EQ(world.query<const Marker&>().size(), 4u);
  // Not part of the tree, so it must be the one marker left after the despawn.
  const Entity outside = world.spawn(Marker{9});

  run(named("removes", [root](Commands commands) { commands.entity(root).despawn(); }));
  EXPECT_EQ(world.query<const Marker&>().size(), 1u);
  EXPECT_TRUE(world.is_alive(outside));
}

}  // namespace commands_test
