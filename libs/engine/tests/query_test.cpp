/*
 * Tests which entities a query matches, the order they come in and what its accessors return.
 * Reference terms and With demand a component, a pointer term makes it optional, and Without
 * excludes it. Filters add nothing to the item: one remaining term is yielded as itself, several
 * as a tuple, and entities_of copes with both. A QueryState that outlives structural changes is
 * brought up to date by refresh().
 */
#include "engine/query.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace engine {
namespace {

struct Position {
  int x = 0;
};
struct Velocity {
  int dx = 0;
};
struct Camera {};
struct Hidden {};

template <class State>
std::vector<Entity> entities_of(State& state) {
  std::vector<Entity> found;
  for (auto&& item : state) {
    // Has to be decided at compile time, since std::get<0> on a plain Entity would not compile. In
    // a tuple, the Entity must be the first term.
    if constexpr (std::is_same_v<std::decay_t<decltype(item)>, Entity>) {
      found.push_back(item);
    } else {
      found.push_back(std::get<0>(item));
    }
  }
  return found;
}

TEST(Query, IteratesInSpawnOrderWhateverTheOrderComponentsWereAdded) {
  World world;
  const Entity a = world.spawn();
  const Entity b = world.spawn(Position{2});
  const Entity c = world.spawn();
  const Entity d = world.spawn(Position{4});
  world.insert(c, Position{3});  // added to its storage after d
  world.insert(a, Position{1});
  world.despawn(b);
  const Entity e = world.spawn(Position{5});  // reuses b's index

  // Position was added in the order b, d, c, a, e, yet the result follows the spawns. e comes last
  // although it reuses b's index, so sorting by index alone would put it second.
  auto query = world.query<Entity, const Position&>();
  EXPECT_EQ(entities_of(query), (std::vector<Entity>{a, c, d, e}));
}

TEST(Query, FiltersAndOptionalComponents) {
  World world;
  const Entity moving = world.spawn(Position{1}, Velocity{1});
  const Entity still = world.spawn(Position{2});
  const Entity camera = world.spawn(Position{3}, Camera{});
  const Entity hidden = world.spawn(Position{4}, Velocity{4}, Hidden{});

  struct Case {
    const char* name;
    std::vector<Entity> got;
    std::vector<Entity> expected;
  };
  auto velocity_optional = world.query<Entity, const Position&, const Velocity*>();
  std::vector<int> optional_seen;
  for (auto [entity, position, velocity] : velocity_optional) {
    // A missing Velocity comes as a null pointer and is noted as -1. The entity still matches, so
    // still and camera appear in the list.
    optional_seen.push_back(velocity ? velocity->dx : -1);
  }
  auto with_velocity = world.query<Entity, With<Velocity>>();
  auto without_hidden = world.query<Entity, const Position&, Without<Hidden>>();
  auto cameras = world.query<Entity, With<Camera>, Without<Hidden>>();
  auto entities_only = world.query<Entity>();
  const Case cases[] = {
      {"With", entities_of(with_velocity), {moving, hidden}},
      {"Without", entities_of(without_hidden), {moving, still, camera}},
      {"With and Without", entities_of(cameras), {camera}},
      {"entities only", entities_of(entities_only), {moving, still, camera, hidden}},
  };
  for (const Case& test : cases)
    EXPECT_EQ(test.got, test.expected) << test.name;
  EXPECT_EQ(optional_seen, (std::vector<int>{1, -1, -1, 4}));
}

TEST(Query, SingleTermYieldsTheTermAndWritesReachTheComponent) {
  World world;
  world.spawn(Position{1});
  world.spawn(Position{2});
  // Iterating by non-const reference writes into the stored component, which the second query then
  // reads. The temporary query lives until its loop ends.
  for (Position& position : world.query<Position&>())
    position.x *= 10;
  std::vector<int> xs;
  for (const Position& position : world.query<const Position&>())
    xs.push_back(position.x);
  EXPECT_EQ(xs, (std::vector<int>{10, 20}));
}

TEST(Query, GetContainsAndSingle) {
  World world;
  const Entity camera = world.spawn(Position{1}, Camera{});
  const Entity other = world.spawn(Position{2});
  auto cameras = world.query<Position&, With<Camera>>();

  // ASSERT stops the test on null, before the next line dereferences the pointer.
  ASSERT_NE(cameras.get(camera), nullptr);
  EXPECT_EQ(cameras.get(camera)->x, 1);
  EXPECT_EQ(cameras.get(other), nullptr) << "does not match";
  EXPECT_TRUE(cameras.contains(camera));
  ASSERT_NE(cameras.single(), nullptr);
  EXPECT_EQ(cameras.single()->x, 1);

  world.spawn(Position{3}, Camera{});
  // The inner parentheses keep the commas of the template arguments from splitting the macro's
  // arguments. single() gives null both for two matches and for none.
  EXPECT_EQ((world.query<Position&, With<Camera>>().single()), nullptr) << "two cameras";
  EXPECT_EQ((world.query<Position&, With<Hidden>>().single()), nullptr) << "none";

  auto pairs = world.query<Entity, const Position&>();
  // With several terms, get returns an optional tuple, where the single-term query above returned
  // a pointer.
  const auto pair = pairs.get(other);
  ASSERT_TRUE(pair.has_value());
  EXPECT_EQ(std::get<1>(*pair).x, 2);
  // pairs was made before this despawn and is not refreshed, yet it must not answer for the dead
  // entity.
  world.despawn(other);
  EXPECT_FALSE(pairs.get(other).has_value()) << "a stale id";
}

TEST(Query, KeptStateFollowsStructuralChangesOnRefresh) {
  World world;
  const Entity first = world.spawn(Position{1});
  // Built once and kept; the changes below are checked after a refresh() each time.
  QueryState<Entity, const Position&, Without<Hidden>> state(world);
  state.refresh();
  EXPECT_EQ(state.size(), 1u);

  const Entity second = world.spawn(Position{2});
  state.refresh();
  EXPECT_EQ(entities_of(state), (std::vector<Entity>{first, second})) << "spawn";
  // first still has its Position, but Hidden now rules it out, so a refresh has to drop rows as
  // well as add them.
  world.insert(first, Hidden{});
  state.refresh();
  EXPECT_EQ(entities_of(state), (std::vector<Entity>{second})) << "excluded component added";
  world.remove<Hidden>(first);
  world.despawn(second);
  state.refresh();
  EXPECT_EQ(entities_of(state), (std::vector<Entity>{first})) << "removed and despawned";

  // Many entities: values move in storage when others are removed; the query follows.
  std::vector<Entity> spawned;
  for (int i = 0; i < 100; ++i)
    spawned.push_back(world.spawn(Position{i}));
  // Removes the even values and leaves 1, 3, up to 99.
  for (int i = 0; i < 100; i += 2)
    world.despawn(spawned[i]);
  state.refresh();
  int expected = 1;
  for (auto [entity, position] : state) {
    // first also holds x = 1. Counted here, it would move expected on to 3 and make the spawned 1
    // fail.
    if (entity == first) continue;
    EXPECT_EQ(position.x, expected);
    expected += 2;
  }
  // Fifty rows in steps of 2 from 1 end at 101. A lost row would leave the loop short of it.
  EXPECT_EQ(expected, 101);
}

}  // namespace
}  // namespace engine
