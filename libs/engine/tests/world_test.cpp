/*
 * Uses a World directly, without an App or a schedule, and checks its stores: shared resources
 * with their ticks, main-thread resources, components found by entity id, and messages, observers
 * and queries. Every test builds its own World, so nothing carries over between them. Lookups
 * whose names start with get return null for what is absent, while resource<T>() ends the program.
 */
#include "engine/world.h"

#include <string>
#include <thread>

// Only world.h: the header is all a user of the world needs.
#include <gtest/gtest.h>

namespace engine {
namespace {

struct Counter {
  int value = 0;
};
struct Label {
  std::string text;
};

TEST(WorldResources, InsertReplaceRemoveAndTicks) {
  World world;
  EXPECT_EQ(world.get_resource<Counter>(), nullptr);
  world.insert_resource(Counter{1});
  // The ticks are copied out because the second insert updates the slot; a reference kept here
  // would compare the new value with itself.
  const Tick added = world.resource_slot(type_id<Counter>())->added;
  const Tick first_change = world.resource_slot(type_id<Counter>())->changed;
  EXPECT_EQ(world.resource<Counter>().value, 1);

  world.insert_resource(Counter{2});
  const ResourceSlot& replaced = *world.resource_slot(type_id<Counter>());
  EXPECT_EQ(world.resource<Counter>().value, 2);
  EXPECT_EQ(replaced.added, added) << "a replaced resource keeps its added tick";
  EXPECT_GT(replaced.changed, first_change);

  EXPECT_EQ(world.init_resource<Counter>().value, 2) << "init keeps an existing value";
  EXPECT_TRUE(world.remove_resource<Counter>());
  // Removing what is already gone is no error, it just reports false. The init below then builds a
  // new value of 0, so nothing of the old 2 survives.
  EXPECT_FALSE(world.remove_resource<Counter>());
  EXPECT_FALSE(world.has_resource<Counter>());
  EXPECT_EQ(world.init_resource<Counter>().value, 0);
}

TEST(WorldResources, MissingRequiredResourceEndsTheProgramNamingIt) {
  World world;
  // The pattern leaves the qualification of Counter open, because compilers spell the unnamed
  // namespace differently.
  EXPECT_DEATH(world.resource<Counter>(), "Resource does not exist: `.*Counter`");
}

TEST(WorldResources, MainThreadResourcesStayOnTheirThread) {
  World world;
  world.insert_main_thread_resource(Label{"window"});
  ASSERT_NE(world.get_main_thread_resource_mut<Label>(), nullptr);
  // Starts as true, so the test fails if the other thread never stores its answer.
  bool seen_elsewhere = true;
  std::jthread other(
      [&] { seen_elsewhere = world.get_main_thread_resource_mut<Label>() != nullptr; });
  // The flag is a plain bool written by the other thread; only the join makes reading it below
  // well defined.
  other.join();
  EXPECT_FALSE(seen_elsewhere);
  EXPECT_FALSE(world.has_resource<Label>()) << "a separate store from the shared resources";
}

TEST(WorldComponents, InsertGetRemoveAndStaleIds) {
  World world;
  const Entity entity = world.spawn(Counter{1});
  EXPECT_EQ(world.get<Counter>(entity)->value, 1);
  EXPECT_FALSE(world.has<Label>(entity));

  EXPECT_TRUE(world.insert(entity, Counter{5}, Label{"five"}));
  EXPECT_EQ(world.get<Counter>(entity)->value, 5) << "insert replaces";
  EXPECT_EQ(world.get<Label>(entity)->text, "five");

  EXPECT_TRUE(world.remove<Label>(entity));
  EXPECT_FALSE(world.has<Label>(entity));

  ASSERT_TRUE(world.despawn(entity));
  const Entity reused = world.spawn(Counter{9});
  // The checks after this need the new entity in the old one's place. With the same index, only
  // the rest of the id can tell the stale handle from the live one.
  ASSERT_EQ(reused.index, entity.index);
  EXPECT_EQ(world.get<Counter>(entity), nullptr) << "a stale id finds nothing";
  EXPECT_FALSE(world.insert(entity, Label{"x"}));
  EXPECT_FALSE(world.remove<Counter>(entity));
  // The refused insert and remove through the stale id must not have touched the new occupant.
  EXPECT_EQ(world.get<Counter>(reused)->value, 9);
}

struct Shout {
  std::string text;
};

TEST(WorldAlone, MessagesObserversAndQueriesNeedOnlyThisHeader) {
  World world;
  world.add_message<Label>();
  EXPECT_TRUE(world.write_message(Label{"hello"}));
  // The reader keeps its own position; from 0 it sees the queue from its first message.
  std::uint64_t cursor = 0;
  EXPECT_EQ(world.resource<Messages<Label>>().read(cursor).size(), 1u);

  world.add_observer(named(
      "hear", [](On<Shout> shout, Commands commands) { commands.spawn(Label{shout->text}); }));
  // The observer spawns through Commands, and the query follows at once, so trigger() has to apply
  // them before it returns. "hello" is missing from the result because it was written as a message
  // and never spawned as a component.
  world.trigger(Shout{"hey"});
  std::vector<std::string> labels;
  for (const Label& label : world.query<const Label&>())
    labels.push_back(label.text);
  EXPECT_EQ(labels, std::vector<std::string>{"hey"});
}

}  // namespace
}  // namespace engine
