/*
 * Runs small systems that write a letter to a Trace, which turns the order and gating of a
 * Schedule into a list to compare. Order comes from registration, chains, before and after, and
 * sets; gating comes from run conditions on systems, groups and sets. run() clears the Trace
 * first, so its result covers one run, while the Gate and the failure log carry over to the next.
 */
#include "engine/schedule.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "failure_log.h"

namespace schedule_test {

using namespace engine;
using engine::test_support::FailureLog;
using engine::test_support::Trace;

void a(ResMut<Trace> trace) {
  trace->steps.push_back("a");
}
void b(ResMut<Trace> trace) {
  trace->steps.push_back("b");
}
void c(ResMut<Trace> trace) {
  trace->steps.push_back("c");
}
void d(ResMut<Trace> trace) {
  trace->steps.push_back("d");
}

// open is the answer gate_open gives, and tested counts how often it was asked, which shows
// whether a condition is shared or repeated.
struct Gate {
  bool open = true;
  int tested = 0;
};
bool gate_open(ResMut<Gate> gate) {
  ++gate->tested;
  return gate->open;
}
// Leaves "tested" in the Trace, so a case can see whether the condition was evaluated at all.
bool always(ResMut<Trace> trace) {
  trace->steps.push_back("tested");
  return true;
}
// Absent from the world until a case inserts it, so needs_missing fails validation instead of
// returning its true.
struct Missing {};
bool needs_missing(Res<Missing>) {
  return true;
}
void closes_gate(ResMut<Gate> gate) {
  gate->open = false;
}

inline constexpr SystemSet Early{"Early"};
inline constexpr SystemSet Middle{"Middle"};
inline constexpr SystemSet Late{"Late"};

class ScheduleTest : public ::testing::Test {
 protected:
  // The systems and conditions take these resources as parameters and would fail validation
  // without them.
  ScheduleTest() {
    world.init_resource<Trace>();
    world.init_resource<Gate>();
  }
  // Returns a copy, because the next call clears the Trace.
  std::vector<std::string> run() {
    world.resource_mut<Trace>().steps.clear();
    schedule.run(world);
    return world.resource<Trace>().steps;
  }

  World world;
  FailureLog log{world};
  Schedule schedule{Update};
};

using Steps = std::vector<std::string>;

TEST_F(ScheduleTest, AChainOfSetsKeepsItsOrderThroughAnEmptySet) {
  // No system joins Middle, so Early's place before Late has to carry through a set with no
  // members.
  schedule.configure_sets(chain(Early, Middle, Late));
  schedule.add_systems(fn<b>.in_set(Late));  // registered first, runs last
  schedule.add_systems(fn<a>.in_set(Early));
  EXPECT_EQ(run(), (Steps{"a", "b"}));
}

TEST(Schedules, ReplaceGivesAnEmptyScheduleOfTheLabelAndLeavesTheOthers) {
  World world;
  world.init_resource<Trace>();
  world.schedules().get_or_add(Update).add_systems(fn<a>);
  world.schedules().get_or_add(Last).add_systems(fn<b>);
  // Update held one system; after replace it holds none, so running it below adds no "a" to the
  // Trace.
  EXPECT_EQ(world.schedules().replace(Update).system_count(), 0u);
  EXPECT_EQ(world.schedules().replace(First).system_count(), 0u) << "a new label is added";
  world.run_schedule(Update);
  world.run_schedule(Last);
  EXPECT_EQ(world.resource<Trace>().steps, (Steps{"b"}));
}

TEST_F(ScheduleTest, WithoutConstraintsSystemsRunInRegistrationOrder) {
  // A group sets no order among its members, unlike a chain: c comes before a because it is listed
  // first.
  schedule.add_systems(group(fn<c>, fn<a>));
  schedule.add_systems(fn<b>);
  EXPECT_EQ(run(), (Steps{"c", "a", "b"}));
  EXPECT_EQ(run(), (Steps{"c", "a", "b"})) << "the same every run";
}

TEST_F(ScheduleTest, ChainsBeforeAfterAndSetsOrderSystems) {
  struct Case {
    const char* name;
    std::function<void(Schedule&)> build;
    Steps expected;
  };
  const Case cases[] = {
      {"chain", [](Schedule& s) { s.add_systems(chain(fn<c>, fn<b>, fn<a>)); }, {"c", "b", "a"}},
      {"after a system",
       [](Schedule& s) { s.add_systems(group(fn<a>.after(fn<b>), fn<b>)); },
       {"b", "a"}},
      {"before a system registered later",
       [](Schedule& s) {
         // By registration a would run first; the constraint given by b has to move the earlier
         // system back.
         s.add_systems(fn<a>);
         s.add_systems(fn<b>.before(fn<a>));
       },
       {"b", "a"}},
      {"chained sets",
       [](Schedule& s) {
         // The sets decide the order of c, b and a against their registration. d belongs to no set
         // and, registered last, ends the list.
         s.configure_sets(chain(Early, Middle, Late));
         s.add_systems(fn<a>.in_set(Late));
         s.add_systems(fn<b>.in_set(Middle));
         s.add_systems(fn<c>.in_set(Early));
         s.add_systems(fn<d>);
       },
       {"c", "b", "a", "d"}},
      {"system after a set",
       [](Schedule& s) {
         // a refers to Early before any system has joined it, so the constraint has to reach
         // members added later.
         s.add_systems(fn<a>.after(Early));
         s.add_systems(group(fn<b>, fn<c>).in_set(Early));
       },
       {"b", "c", "a"}},
      {"chain of groups",
       [](Schedule& s) { s.add_systems(chain(group(fn<c>, fn<d>), fn<a>, fn<b>)); },
       {"c", "d", "a", "b"}},
      {"set before a set",
       [](Schedule& s) {
         s.configure_sets(Late.after(Early));
         s.add_systems(fn<a>.in_set(Late));
         s.add_systems(fn<b>.in_set(Early));
       },
       {"b", "a"}},
  };
  for (const Case& test : cases) {
    // Drops the systems and sets of the previous case; the world and its resources stay.
    schedule = Schedule(Update);
    test.build(schedule);
    EXPECT_EQ(run(), test.expected) << test.name;
  }
}

TEST_F(ScheduleTest, GroupConditionIsTestedOncePerRunAndGatesEveryMember) {
  // The chain's first system closes the gate; the group's answer was taken before it ran.
  schedule.add_systems(chain(fn<closes_gate>, fn<a>, fn<b>).run_if(fn<gate_open>));
  EXPECT_EQ(run(), (Steps{"a", "b"}));
  EXPECT_EQ(world.resource<Gate>().tested, 1);
  // The Gate lives in the world, so it is still closed from the first run. The condition is asked
  // once more, and the whole chain is skipped, closes_gate included.
  EXPECT_EQ(run(), Steps{});
  EXPECT_EQ(world.resource<Gate>().tested, 2);
}

TEST_F(ScheduleTest, SystemConditionIsTestedForEachSystem) {
  // Here the two systems are registered apart and the condition belongs to a alone. It is tested
  // when a's turn comes, after closes_gate, and not up front as for a group.
  schedule.add_systems(fn<closes_gate>);
  schedule.add_systems(fn<a>.run_if(fn<gate_open>));
  world.resource_mut<Gate>().open = true;
  EXPECT_EQ(run(), Steps{}) << "tested after closes_gate ran";
}

TEST_F(ScheduleTest, SetConditionsGateTheSetsSystems) {
  schedule.configure_sets(Early.run_if(fn<gate_open>));
  schedule.add_systems(group(fn<a>, fn<b>).in_set(Early));
  schedule.add_systems(fn<c>);
  world.resource_mut<Gate>().open = false;
  EXPECT_EQ(run(), (Steps{"c"}));
  // One test for the two systems in the set: the answer is shared, as with a group's condition.
  EXPECT_EQ(world.resource<Gate>().tested, 1);
}

TEST_F(ScheduleTest, RunConditionCombinations) {
  struct Case {
    const char* name;
    bool gate;
    // A function, so that a case builds its Condition when its schedule is made.
    std::function<Condition()> condition;
    bool runs;
  };
  const Case cases[] = {
      {"plain, open", true, [] { return Condition(fn<gate_open>); }, true},
      {"plain, closed", false, [] { return Condition(fn<gate_open>); }, false},
      {"not, closed", false, [] { return not_(fn<gate_open>); }, true},
      {"not, open", true, [] { return not_(fn<gate_open>); }, false},
      {"and, both", true, [] { return and_(fn<gate_open>, fn<always>); }, true},
      {"and, first false", false, [] { return and_(fn<gate_open>, fn<always>); }, false},
      {"or, first false", false, [] { return or_(fn<gate_open>, fn<always>); }, true},
      {"failing condition counts false", true, [] { return Condition(fn<needs_missing>); }, false},
      {"not of a failure is still false", true, [] { return not_(fn<needs_missing>); }, false},
      {"resource_exists, absent", true, [] { return resource_exists<Missing>(); }, false},
      {"resource_exists, present", true, [] { return resource_exists<Gate>(); }, true},
  };
  for (const Case& test : cases) {
    schedule = Schedule(Update);
    // Set for each case, because the Gate keeps the value the case before it left.
    world.resource_mut<Gate>().open = test.gate;
    schedule.add_systems(fn<a>.run_if(test.condition()));
    const Steps steps = run();
    // Looks for "a" alone, since `always` may have added "tested" to the steps. A failed condition
    // keeps the system from running, and not_ does not turn that failure into true.
    EXPECT_EQ(std::ranges::count(steps, "a") == 1, test.runs) << test.name;
  }
}

TEST_F(ScheduleTest, AndStopsAtTheFirstFalseAndSeparateConditionsAreAllTested) {
  // Inside and_, the closed gate settles the answer and `always` is not asked, so the Trace stays
  // empty.
  schedule.add_systems(fn<a>.run_if(and_(fn<gate_open>, fn<always>)));
  world.resource_mut<Gate>().open = false;
  EXPECT_EQ(run(), Steps{}) << "and_ did not test `always`";
  schedule = Schedule(Update);
  // Two run_if calls make two conditions. The closed gate already rules a out, yet `always` still
  // leaves its "tested", which matters for conditions with side effects.
  schedule.add_systems(fn<a>.run_if(fn<gate_open>).run_if(fn<always>));
  EXPECT_EQ(run(), Steps{"tested"}) << "each run_if is tested even after a false one";
}

TEST_F(ScheduleTest, FailuresAreReportedAndTheScheduleGoesOn) {
  // Two kinds of failure come before b: a condition that can't be evaluated, which skips a, and a
  // system whose own parameter is missing. They are reported under different prefixes.
  schedule.add_systems(fn<a>.run_if(fn<needs_missing>));
  schedule.add_systems(named("needs_missing_too", [](Res<Missing>) {}));
  schedule.add_systems(fn<b>);
  EXPECT_EQ(run(), Steps{"b"});
  EXPECT_EQ(log.entries,
            (std::vector<std::string>{
                "run condition `schedule_test::needs_missing`: Parameter "
                "`engine::Res<schedule_test::Missing>` failed validation: Resource does not exist",
                "system `needs_missing_too`: Parameter `engine::Res<schedule_test::Missing>` "
                "failed validation: Resource does not exist"}));
  // With the resource there, the same schedule runs a without being rebuilt, so a failure does not
  // disable a system for good. needs_missing_too now runs as well but leaves no step.
  world.insert_resource(Missing{});
  EXPECT_EQ(run(), (Steps{"a", "b"})) << "tried again on the next run";
}

// The chain puts a before b, and c asks to be before a and after b, which closes the loop a, b, c,
// a. d has no constraint and takes no part in it.
TEST(ScheduleDeathTest, OrderingCycleEndsTheProgramNamingTheSystems) {
  EXPECT_DEATH(
      {
        World world;
        world.init_resource<Trace>();
        Schedule schedule(Update);
        schedule.add_systems(chain(fn<a>, fn<b>));
        schedule.add_systems(fn<c>.before(fn<a>).after(fn<b>));
        schedule.add_systems(fn<d>);
        schedule.run(world);
      },
      "Schedule Update has an ordering cycle among: schedule_test::a, schedule_test::b, "
      "schedule_test::c");
}

}  // namespace schedule_test
