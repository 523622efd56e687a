/*
 * Checks how plain functions and named lambdas become systems: their parameters are fetched from a
 * World and validated before the body, state is kept per system, and conflicting access is
 * refused. The free functions are the systems under test, and many report through Tally. The
 * fixture's run() takes a boxed system through initialize, run and apply_deferred on the fixture's
 * World. A box that is kept carries its locals and its change detection from run to run, while
 * run_once() starts with a new box. Conflicts end the process at initialize, so they are checked
 * in death tests.
 */
#include "engine/system.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"

// Systems live in a named namespace: their names show in the failure texts.
namespace system_test {

using namespace engine;

struct Score {
  int points = 0;
};
struct Tally {
  int runs = 0;
};
struct Ping {
  int id = 0;
};

void count_runs(ResMut<Tally> tally) {
  ++tally->runs;
}
void needs_score(Res<Score> score, ResMut<Tally> tally) {
  tally->runs += score->points;
}
// 100 stands for "no score", so that an empty optional can't be mistaken for a Score of 0 points.
void maybe_score(std::optional<Res<Score>> score, ResMut<Tally> tally) {
  tally->runs += score ? (*score)->points : 100;
}
void reads_pings(MessageReader<Ping> pings) {
  static_cast<void>(pings.read());
}
void writes_pings(MessageWriter<Ping> pings) {
  pings.write({1});
}
void counts_locally(Local<int> calls, ResMut<Tally> tally) {
  tally->runs = ++*calls;
}
// The returned failure becomes the error of the system's run; the empty Result is success.
Result<> refuses(Res<Score> score) {
  if (score->points < 0) return fail("negative score");
  return {};
}
void exclusive(World& world) {
  world.resource_mut<Tally>().runs = 42;
}
// This function and the three after it have empty bodies because only their parameter lists
// matter: conflicts are judged from the types at initialize, before any run.
void conflicting(Res<Score>, ResMut<Score>) {}
void conflicting_queries(Query<Score&>, Query<const Score&>) {}
// No entity can both have and lack Tally, so the two writers of Score never reach the same
// component.
void disjoint_queries(Query<Score&, With<Tally>>, Query<Score&, Without<Tally>>) {}
void world_and_resource(World&, Res<Score>) {}

class SystemTest : public ::testing::Test {
 protected:
  // Initializes before every run, also for a box that has run before; the counting test reaches 3
  // this way, so a repeated initialize keeps the locals. Deferred work is applied even after a
  // failed run, and the result is handed back untouched.
  Result<bool> run(SystemBox& system) {
    system->initialize(world);
    Result<bool> result = system->run(world);
    system->apply_deferred(world);
    return result;
  }
  // Builds a new box on each call, so locals start afresh and change detection sees everything as
  // new. Tests that need memory between runs keep a SystemBox and call run() instead.
  template <class Recipe>
  Result<bool> run_once(Recipe recipe) {
    SystemBox system = into_system(recipe);
    return run(system);
  }

  World world;
};

TEST_F(SystemTest, MissingParametersFailBeforeTheBodyRuns) {
  world.insert_resource(Tally{});
  struct Case {
    Result<bool> result;
    std::string expected;
  };
  // The systems run here, while the array is being filled; the loop below only inspects the stored
  // results. Tally exists already, so needs_score can fail on Score alone.
  const Case cases[] = {
      {run_once(fn<needs_score>),
       "Parameter `engine::Res<system_test::Score>` failed validation: Resource does not exist"},
      {run_once(fn<reads_pings>),
       "Parameter `engine::MessageReader<system_test::Ping>` failed validation: Message not "
       "initialized"},
      {run_once(fn<writes_pings>),
       "Parameter `engine::MessageWriter<system_test::Ping>` failed validation: Message not "
       "initialized"},
  };
  for (const Case& test : cases) {
    // ASSERT leaves the test here, before error() is asked of a run that succeeded.
    ASSERT_FALSE(test.result.has_value()) << test.expected;
    EXPECT_EQ(test.result.error().message, test.expected);
  }
  EXPECT_EQ(world.resource<Tally>().runs, 0) << "no body ran";
}

TEST_F(SystemTest, OptionalResourcesAreEmptyInsteadOfFailing) {
  world.insert_resource(Tally{});
  ASSERT_TRUE(run_once(fn<maybe_score>));
  EXPECT_EQ(world.resource<Tally>().runs, 100);
  // With Score present the same function adds its 5 points to the 100 from before, which gives
  // 105.
  world.insert_resource(Score{5});
  ASSERT_TRUE(run_once(fn<maybe_score>));
  EXPECT_EQ(world.resource<Tally>().runs, 105);
}

TEST_F(SystemTest, LocalsAreKeptPerSystem) {
  world.insert_resource(Tally{});
  SystemBox first = into_system(fn<counts_locally>);
  SystemBox second = into_system(fn<counts_locally>);
  // counts_locally assigns its count instead of adding it, so Tally shows the counter of whichever
  // system ran last: 3 after three runs of the first, then 1 from the second.
  run(first);
  run(first);
  run(first);
  EXPECT_EQ(world.resource<Tally>().runs, 3);
  run(second);
  EXPECT_EQ(world.resource<Tally>().runs, 1) << "a second system of the same function";
}

TEST_F(SystemTest, BodyFailureIsTheRunsError) {
  world.insert_resource(Score{-1});
  const Result<bool> result = run_once(fn<refuses>);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "negative score");
  world.insert_resource(Score{1});
  EXPECT_TRUE(run_once(fn<refuses>));
}

TEST_F(SystemTest, ExclusiveSystemsAndNamedCallables) {
  world.insert_resource(Tally{});
  ASSERT_TRUE(run_once(fn<exclusive>));
  EXPECT_EQ(world.resource<Tally>().runs, 42);

  int captured = 0;
  // The lambda refers to a local of the test, which has to outlive the box. Tally goes from 42 to
  // 49 and captured to 1, so the body ran exactly once.
  SystemBox lambda = into_system(named("adds_seven", [&captured](ResMut<Tally> tally) {
    tally->runs += 7;
    ++captured;
  }));
  EXPECT_EQ(lambda->name(), "adds_seven");
  run(lambda);
  EXPECT_EQ(world.resource<Tally>().runs, 49);
  EXPECT_EQ(captured, 1);
}

TEST_F(SystemTest, FunctionNamesCarryTheirNamespaces) {
  EXPECT_EQ(into_system(fn<count_runs>)->name(), "system_test::count_runs");
}

TEST_F(SystemTest, ResourceChangeDetectionIsRelativeToTheSystemsPreviousRun) {
  world.insert_resource(Score{});
  std::vector<bool> seen;
  SystemBox watcher = into_system(named("watch", [&](Res<Score> score) {
    // points starts at 0 and only grows here, so the first operand is true and the entry is the
    // answer of is_changed().
    seen.push_back(score->points >= 0 && score.is_changed());
  }));
  SystemBox writer = into_system(named("write", [](ResMut<Score> score) { score->points += 1; }));
  SystemBox reader = into_system(named("look", [](ResMut<Score> score) { (void)score.read(); }));
  run(watcher);  // first run: everything is new
  run(watcher);  // nothing changed since
  run(writer);
  run(watcher);
  run(reader);  // read() does not mark a change
  run(watcher);
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
}

TEST(SystemAccess, DisjointQueriesMayBothWrite) {
  World world;
  SystemBox system = into_system(fn<disjoint_queries>);
  // A conflict would end the program here, so getting past this line is already half of the check.
  system->initialize(world);
  EXPECT_TRUE(system->run(world));
}

TEST(SystemAccessDeathTest, ConflictingParametersEndTheProgramNamingThem) {
  // The statement runs in a child process, and the text is a regular expression searched for in
  // its error output. The World is built inside the statement, so the parent's state stays
  // untouched.
  EXPECT_DEATH(
      {
        World world;
        into_system(fn<conflicting>)->initialize(world);
      },
      "System `system_test::conflicting` has conflicting parameters: "
      "`engine::ResMut<system_test::Score>` conflicts with `engine::Res<system_test::Score>`");
  EXPECT_DEATH(
      {
        World world;
        into_system(fn<conflicting_queries>)->initialize(world);
      },
      "conflicting_queries` has conflicting parameters");
  EXPECT_DEATH(
      {
        World world;
        into_system(fn<world_and_resource>)->initialize(world);
      },
      "`engine::Res<system_test::Score>` conflicts with `engine::World&`");
}

}  // namespace system_test
