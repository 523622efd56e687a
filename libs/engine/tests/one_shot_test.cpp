// Systems registered once and run on demand, with an input and a result.

#include "engine/one_shot.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace one_shot_test {

using namespace engine;

// Serves as a component in the first test and as a resource in the second.
struct Label {
  std::string text;
};

// Spawns a labelled entity and answers how many labelled entities existed before.
std::size_t label_and_count(In<std::string> text, Commands commands, Query<const Label&> labels,
                            Local<int> runs) {
  // Local state belongs to the registered system and lasts between runs, which gives "#1", "#2"
  // and "#3".
  ++*runs;
  commands.spawn(Label{*text + " #" + std::to_string(*runs)});
  // The spawn above is still queued, so the size leaves out the entity of this run.
  return labels.size();
}

TEST(OneShotSystems, ThreeInputsGiveThreeResultsAndEachRunSeesTheCommandsBefore) {
  World world;
  const auto id = register_system(world, fn<label_and_count>);
  std::vector<std::size_t> results;
  // Commands are applied before each run returns: "a" finds 0 labels, "b" finds the one from "a",
  // and "c" finds 2.
  for (const char* text : {"a", "b", "c"})
    results.push_back(run_system_with(world, id, std::string(text)).value());
  EXPECT_EQ(results, (std::vector<std::size_t>{0, 1, 2}));
  std::vector<std::string> texts;
  for (const Label& label : world.query<const Label&>())
    texts.push_back(label.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"a #1", "b #2", "c #3"}));
}

Result<int> halve(In<int> value) {
  if (*value % 2 != 0) return fail("odd");
  return *value / 2;
}

TEST(OneShotSystems, ABodysErrorAndAMissingParameterAreTheRunsFailure) {
  World world;
  const auto id = register_system(world, fn<halve>);
  // 8 is even and gives 4; 3 takes the fail branch, and its message comes back as the error of the
  // run.
  EXPECT_EQ(run_system_with(world, id, 8).value(), 4);
  EXPECT_EQ(run_system_with(world, id, 3).error().message, "odd");

  // Registering succeeds although the resource is absent. Parameters are validated at each run, so
  // the same id works once Label is inserted.
  const auto needs_label =
      register_system(world, named("needs", [](Res<Label> label) { return label->text; }));
  EXPECT_EQ(run_system(world, needs_label).error().message,
            "Parameter `engine::Res<one_shot_test::Label>` failed validation: Resource does not "
            "exist");
  world.insert_resource(Label{"here"});
  EXPECT_EQ(run_system(world, needs_label).value(), "here");
}

TEST(OneShotSystems, ARemovedSystemIsNotRunAndItsIdStaysStale) {
  World world;
  const auto first = register_system(world, fn<halve>);
  EXPECT_TRUE(remove_system(world, first));
  EXPECT_FALSE(remove_system(world, first));
  EXPECT_EQ(run_system_with(world, first, 2).error().message, "System 0v0 was not registered");
  const auto second = register_system(world, fn<halve>);  // reuses the slot
  EXPECT_EQ(second.index, first.index);
  // Both ids have the same index, so a lookup by index alone would run the new system here. The
  // old id has to be told apart by more than its slot.
  EXPECT_EQ(run_system_with(world, first, 2).error().message, "System 0v0 was not registered");
  EXPECT_EQ(run_system_with(world, second, 2).value(), 1);
}

// self is filled in after registration, since the system's own id is not known until
// register_system returns.
struct Recursion {
  SystemId<void, void> self;
  std::string error;
};

TEST(OneShotSystems, ASystemRunningItselfIsRefused) {
  World world;
  world.init_resource<Recursion>();
  const auto id = register_system(world, named("again", [](World& w) {
                                    Recursion& recursion = w.resource_mut<Recursion>();
                                    recursion.error = run_system(w, recursion.self).error().message;
                                  }));
  world.resource_mut<Recursion>().self = id;
  // The outer run succeeds: the refusal is a result handed to the inner caller, which stores its
  // message.
  ASSERT_TRUE(run_system(world, id));
  EXPECT_EQ(world.resource<Recursion>().error, "System 0v0 tried to run itself recursively");
  EXPECT_TRUE(run_system(world, id));  // back in the registry afterwards
}

}  // namespace one_shot_test
