// Component hooks and required components.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace hooks_test {

using namespace engine;

struct Tracked {
  int value = 0;
};
struct Log {
  std::vector<std::string> lines;
};

// Needs the Log resource in the world, so the hooks may run only after init_resource<Log>.
void note(World& world, const std::string& line) {
  world.resource_mut<Log>().lines.push_back(line);
}

// Every hook notes its kind and the value the entity carries while it runs.
void hook_every_kind(World& world) {
  world.init_resource<Log>();
  for (auto [kind, name] : {std::pair{HookKind::on_add, "add"},
                            {HookKind::on_insert, "insert"},
                            {HookKind::on_remove, "remove"}}) {
    // The hook reads the component without a null check, so it relies on the value still being on
    // the entity while on_remove runs. The name is copied into a string owned by the closure.
    world.set_component_hook<Tracked>(kind, [name = std::string(name)](World& w, Entity e) {
      note(w, name + " " + std::to_string(w.get<Tracked>(e)->value));
    });
  }
}

TEST(ComponentHooks, EachChangeRunsItsHooksOnceInOrder) {
  struct Case {
    std::string change;
    std::function<void(World&, Entity&)> apply;
    std::vector<std::string> hooks;
  };
  // A case leaves the entity it worked on in its second parameter and is compared with the whole
  // Log. Where a spawn is just preparation, the case clears the Log so that the spawn's own "add"
  // and "insert" lines don't count.
  const std::vector<Case> cases = {
      {"spawn with it",
       [](World& w, Entity& e) { e = w.spawn(Tracked{1}); },
       {"add 1", "insert 1"}},
      {"insert into an entity without it",
       [](World& w, Entity& e) {
         e = w.spawn();
         w.insert(e, Tracked{2});
       },
       {"add 2", "insert 2"}},
      {"insert over an existing one",
       [](World& w, Entity& e) {
         e = w.spawn(Tracked{1});
         w.resource_mut<Log>().lines.clear();
         // The entity already has a Tracked, so this replaces a value: on_insert runs with the new
         // 3, and neither on_add nor on_remove does.
         w.insert(e, Tracked{3});
       },
       {"insert 3"}},
      {"remove",
       [](World& w, Entity& e) {
         e = w.spawn(Tracked{4});
         w.resource_mut<Log>().lines.clear();
         w.remove<Tracked>(e);
       },
       {"remove 4"}},
      {"remove what it lacks",
       [](World& w, Entity& e) {
         e = w.spawn();
         w.remove<Tracked>(e);
       },
       {}},
      {"despawn",
       [](World& w, Entity& e) {
         e = w.spawn(Tracked{5});
         w.resource_mut<Log>().lines.clear();
         w.despawn(e);
       },
       {"remove 5"}},
      {"despawn a parent",
       [](World& w, Entity& e) {
         e = w.spawn(Tracked{6});
         // Entity 7 becomes the child of entity 6. Despawning 6 then has to run the remove hook
         // for both, the parent's before the child's.
         w.set_parent(w.spawn(Tracked{7}), e);
         w.resource_mut<Log>().lines.clear();
         w.despawn(e);
       },
       {"remove 6", "remove 7"}},
  };
  for (const Case& c : cases) {
    // A new world for each case, since hook_every_kind sets its hooks once and a second on_add
    // hook for the same component ends the program.
    World world;
    hook_every_kind(world);
    Entity entity;
    c.apply(world, entity);
    EXPECT_EQ(world.resource<Log>().lines, c.hooks) << c.change;
  }
}

struct Tracker {};
struct Root {
  Entity entity;
};

// A hook that defers a structural change: the entity becomes a child of the root once the
// insertion is over.
TEST(ComponentHooks, WhatAHookDefersIsAppliedWhenTheInsertionEnds) {
  World world;
  world.set_component_hook<Tracker>(HookKind::on_add, [](World& w, Entity e) {
    const Root* root = w.get_resource<Root>();
    // Without a Root resource there is nothing to attach to, and the hook leaves the entity alone.
    // That is the path before_root takes.
    if (!root || w.has<Children>(e)) return;
    // The link goes into the world's deferred commands instead of being made here, in the middle
    // of the insertion.
    Commands(w, w.deferred()).entity(root->entity).add_child(e);
  });
  const Entity root = world.spawn();
  const Entity before_root = world.spawn(Tracker{});
  EXPECT_FALSE(world.has<Parent>(before_root));
  world.insert_resource(Root{root});
  const Entity tracked = world.spawn(Tracker{});
  // No explicit flush stands between the spawn and this check: the deferred add_child has been
  // applied by the time spawn returns.
  ASSERT_TRUE(world.has<Parent>(tracked));
  EXPECT_EQ(world.get<Parent>(tracked)->get(), root);

  // Through a system's commands the same.
  Schedule schedule(Update);
  schedule.add_systems(
      named("spawn_tracker", [](Commands commands) { commands.spawn(Tracker{}); }));
  schedule.run(world);
  // The two are tracked and the entity spawned by the system. before_root was spawned before Root
  // existed and stays without a parent.
  EXPECT_EQ(world.get<Children>(root)->size(), 2u);
}

struct Transformish {
  float x = 0;
};
struct Globalish {
  float x = 0;
};
struct Visible {
  bool shown = true;
};
struct Space {};

// Requirements chain: Space brings Transformish{1} and Visible, and Transformish brings
// Globalish{-1}. The values 1 and -1 differ from the members' default 0, so a test can tell a
// registered value from a default one.
void require_space_parts(World& world) {
  world.register_required_component<Space, Transformish>(Transformish{1});
  world.register_required_component<Space, Visible>();
  world.register_required_component<Transformish, Globalish>(Globalish{-1});
}

TEST(RequiredComponents, AreInsertedOnceAndNeverOverwriteAnExplicitOne) {
  World world;
  require_space_parts(world);
  int added = 0;
  // Set before the first spawn, because a hook may not be added once entities carry the component.
  world.set_component_hook<Transformish>(HookKind::on_add, [&added](World&, Entity) { ++added; });

  const Entity alone = world.spawn(Space{});
  EXPECT_EQ(world.get<Transformish>(alone)->x, 1);
  EXPECT_EQ(world.get<Globalish>(alone)->x, -1);  // the requirement's own requirement
  EXPECT_TRUE(world.has<Visible>(alone));
  EXPECT_EQ(added, 1);

  // The explicit 5 wins over the registered 1, but Transformish still brings its own requirement,
  // Globalish.
  const Entity given = world.spawn(Space{}, Transformish{5});
  EXPECT_EQ(world.get<Transformish>(given)->x, 5);
  EXPECT_EQ(world.get<Globalish>(given)->x, -1);
  EXPECT_EQ(added, 2);

  // shown defaults to true, so false after the insertion of Space proves the existing Visible was
  // kept.
  const Entity earlier = world.spawn(Visible{false});
  world.insert(earlier, Space{});
  EXPECT_FALSE(world.get<Visible>(earlier)->shown);
  EXPECT_EQ(world.get<Transformish>(earlier)->x, 1);

  // Inserting again adds nothing and changes nothing.
  world.get<Transformish>(alone)->x = 9;
  world.insert(alone, Space{});
  EXPECT_EQ(world.get<Transformish>(alone)->x, 9);
  // One addition each for alone, given and earlier. Inserting Space into alone a second time did
  // not count, and its 9 was not reset to 1.
  EXPECT_EQ(added, 3);
}

TEST(RequiredComponents, ASecondRegistrationOfTheSameRequirementIsIgnored) {
  World world;
  world.register_required_component<Space, Transformish>(Transformish{1});
  world.register_required_component<Space, Transformish>(Transformish{2});
  // The first registered value, 1, stays in force; the later 2 neither replaces it nor ends the
  // program.
  EXPECT_EQ(world.get<Transformish>(world.spawn(Space{}))->x, 1);
}

// EXPECT_DEATH runs its statement in a child process, so the ended program is the child and the
// checks after it still run.
TEST(ComponentHooksDeathTest, AHookSetWhileEntitiesCarryTheComponentEndsTheProgram) {
  EXPECT_DEATH(
      {
        World world;
        world.spawn(Tracked{});
        world.set_component_hook<Tracked>(HookKind::on_remove, [](World&, Entity) {});
      },
      "Component `hooks_test::Tracked` gets an on_remove hook while entities carry it");
  EXPECT_DEATH(
      {
        World world;
        world.set_component_hook<Tracked>(HookKind::on_add, [](World&, Entity) {});
        world.set_component_hook<Tracked>(HookKind::on_add, [](World&, Entity) {});
      },
      "Component `hooks_test::Tracked` already has an on_add hook");
  // Kept in a lambda because the comma in <Space, Visible> is not inside parentheses, and the
  // macro would take it as the end of its first argument.
  auto require_too_late = [] {
    World world;
    world.spawn(Space{});
    world.register_required_component<Space, Visible>();
  };
  EXPECT_DEATH(
      require_too_late(),
      "Component `hooks_test::Space` gets the required component `hooks_test::Visible` while "
      "entities carry it");
}

}  // namespace hooks_test
