// Parameter bundles: a struct of parameters taken as one parameter.

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"

// Systems live in a named namespace: their names show in the failure texts.
namespace bundle_test {

using namespace engine;

struct Score {
  int points = 0;
};
struct Speed {
  int value = 0;
};
struct Scored {
  int points = 0;
};

// Params lists the member types in their order of declaration. Taking them by decltype keeps the
// list in step when a member's type changes.
struct Scoring {
  ResMut<Score> score;
  Query<Speed&> speeds;
  MessageWriter<Scored> scored;
  using Params = std::tuple<decltype(score), decltype(speeds), decltype(scored)>;
};

// The same body for the three parameters and for the bundle of them.
void score_speeds(ResMut<Score>& score, Query<Speed&>& speeds, MessageWriter<Scored>& scored) {
  for (Speed& speed : speeds) {
    score->points += speed.value;
    speed.value *= 2;
  }
  // Written once per run after the loop, so the message holds the total and not a partial sum.
  scored.write({score.read().points});
}
// The reference point: the bundled version must behave just like this one.
void score_separately(ResMut<Score> score, Query<Speed&> speeds, MessageWriter<Scored> scored) {
  score_speeds(score, speeds, scored);
}
void score_bundled(Scoring scoring) {
  score_speeds(scoring.score, scoring.speeds, scoring.scored);
}

// What a run of a scoring system leaves in a world, seen by a reader after it.
struct Observed {
  // The watcher looks twice after each run, so this and the next three lists hold two entries per
  // run.
  std::vector<int> points;  // the score after each run
  std::vector<bool> score_changed;
  std::vector<bool> messages_changed;
  // One list per look: the messages that were new to the reader, empty on the second look.
  std::vector<std::vector<int>> scored;
  std::vector<int> speeds;  // after the last run
  friend bool operator==(const Observed&, const Observed&) = default;
};

// Each call builds its own world, so the results for two recipes can be compared without one run
// affecting the other.
template <class Recipe>
Observed observe_three_runs(Recipe scoring) {
  World world;
  world.insert_resource(Score{});
  world.add_message<Scored>();
  world.spawn(Speed{1});
  world.spawn(Speed{3});
  Observed observed;
  // Both systems are built once and reused for the three runs, since the reader's position and the
  // sense of "changed" have to last from one run to the next.
  SystemBox system = into_system(scoring);
  SystemBox watcher = into_system(named(
      "watch", [&](Res<Score> score, Res<Messages<Scored>> queue, MessageReader<Scored> reader) {
        observed.points.push_back(score->points);
        observed.score_changed.push_back(score.is_changed());
        observed.messages_changed.push_back(queue.is_changed());
        std::vector<int> read;
        for (const Scored& message : reader.read())
          read.push_back(message.points);
        observed.scored.push_back(read);
      }));
  system->initialize(world);
  watcher->initialize(world);
  for (int run = 0; run < 3; ++run) {
    EXPECT_TRUE(system->run(world));
    watcher->run(world);
    watcher->run(world);  // nothing changed since the previous look
  }
  for (const Speed& speed : world.query<const Speed&>())
    observed.speeds.push_back(speed.value);
  return observed;
}

TEST(ParamBundles, ABundleReadsWritesAndMarksChangesAsItsMembersWould) {
  const Observed separate = observe_three_runs(fn<score_separately>);
  const Observed bundled = observe_three_runs(fn<score_bundled>);
  // Equality alone would also hold if both forms were wrong in the same way, so the fixed numbers
  // follow.
  EXPECT_EQ(bundled, separate);
  // Speeds 1 and 3 add 4 and double to 2 and 6; these add 8 for 12 and double to 4 and 12; these
  // add 16 for 28 and end as 8 and 24.
  EXPECT_EQ(bundled.points, (std::vector<int>{4, 4, 12, 12, 28, 28}));
  EXPECT_EQ(bundled.score_changed, (std::vector<bool>{true, false, true, false, true, false}));
  EXPECT_EQ(bundled.messages_changed, bundled.score_changed);
  EXPECT_EQ(bundled.scored, (std::vector<std::vector<int>>{{4}, {}, {12}, {}, {28}, {}}));
  EXPECT_EQ(bundled.speeds, (std::vector<int>{8, 24}));
}

TEST(ParamBundles, AMissingMemberFailsTheRunWithItsOwnErrorBeforeTheBody) {
  struct Case {
    bool with_score, with_messages;
    std::optional<std::string> error;
  };
  // Each failing case leaves out one thing the bundle needs, so the error must name that member
  // and not the bundle. The last case leaves out nothing.
  const Case cases[] = {
      {false, true,
       "Parameter `engine::ResMut<bundle_test::Score>` failed validation: Resource does not "
       "exist"},
      {true, false,
       "Parameter `engine::MessageWriter<bundle_test::Scored>` failed validation: Message not "
       "initialized"},
      {true, true, std::nullopt},
  };
  for (const Case& test : cases) {
    World world;
    if (test.with_score) world.insert_resource(Score{});
    if (test.with_messages) world.add_message<Scored>();
    // Counts calls of the body, which must stay at 0 when a parameter fails.
    int bodies = 0;
    SystemBox system = into_system(named("score", [&](Scoring) { ++bodies; }));
    system->initialize(world);
    const Result<bool> result = system->run(world);
    EXPECT_EQ(result.has_value(), !test.error);
    if (test.error) {
      EXPECT_EQ(result.error().message, *test.error);
    }
    EXPECT_EQ(bodies, test.error ? 0 : 1);
  }
}

TEST(ParamBundles, AnOptionalBundleIsEmptyWhenAMemberIsMissing) {
  World world;
  world.add_message<Scored>();
  std::vector<bool> present;
  SystemBox system = into_system(named(
      "maybe", [&](std::optional<Scoring> scoring) { present.push_back(scoring.has_value()); }));
  // Initialized once, while Score is still missing. The second run finds it without another
  // initialize, so presence is judged at each run.
  system->initialize(world);
  // With an optional bundle a missing member is no failure: the run succeeds and the body gets an
  // empty value.
  ASSERT_TRUE(system->run(world));
  world.insert_resource(Score{});
  ASSERT_TRUE(system->run(world));
  EXPECT_EQ(present, (std::vector<bool>{false, true}));
}

// A bundle within a bundle: its local is kept between runs and its commands are applied.
struct Counting {
  Local<int> runs;
  Commands commands;
  using Params = std::tuple<decltype(runs), decltype(commands)>;
};
struct Labelling {
  Res<std::string> prefix;
  // A bundle takes one place in Params like any other parameter, which is what allows nesting.
  Counting counting;
  using Params = std::tuple<decltype(prefix), decltype(counting)>;
};
struct Label {
  std::string text;
};

std::size_t label_and_count(In<int> step, Labelling labelling, Query<const Label&> labels) {
  *labelling.counting.runs += *step;
  // The spawn is queued, so the query below does not count this run's label: the first run returns
  // 0, the second 1.
  labelling.counting.commands.spawn(
      Label{*labelling.prefix + std::to_string(*labelling.counting.runs)});
  return labels.size();
}

TEST(ParamBundles, NestedBundlesKeepTheirStateAndApplyTheirCommandsInOneShotRuns) {
  World world;
  world.insert_resource(std::string("run "));
  // Registered once and run by id, so the nested Local keeps its sum: 1, then 1 + 10 = 11, then 11
  // + 100 = 111.
  const auto id = register_system(world, fn<label_and_count>);
  std::vector<std::size_t> seen;
  for (int step : {1, 10, 100})
    seen.push_back(run_system_with(world, id, step).value());
  EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2})) << "each run sees the commands before";
  std::vector<std::string> texts;
  for (const Label& label : world.query<const Label&>())
    texts.push_back(label.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"run 1", "run 11", "run 111"}));
}

struct ScoreReader {
  Res<Score> score;
  using Params = std::tuple<decltype(score)>;
};
// A second level of nesting, to show that conflicts are found through both.
struct WrappedScoreReader {
  ScoreReader reader;
  using Params = std::tuple<decltype(reader)>;
};
struct ScoreBoth {
  Res<Score> score;
  ResMut<Score> score_mut;
  using Params = std::tuple<decltype(score), decltype(score_mut)>;
};
// With<Score> narrows the second query but does not separate it from the first: an entity with
// Speed and Score would match both, and both write Speed.
struct SpeedWriters {
  Query<Speed&> first;
  Query<Speed&, With<Score>> second;
  using Params = std::tuple<decltype(first), decltype(second)>;
};

// These bodies stay empty because initialize is expected to end the program before any of them
// runs.
void bundle_and_parameter(WrappedScoreReader, ResMut<Score>) {}
void members_conflict(ScoreBoth) {}
void queries_conflict(SpeedWriters) {}
void bundle_and_world(World&, ScoreReader) {}

TEST(ParamBundlesDeathTest, MembersConflictWithEachOtherAndWithTheSystemsParameters) {
  struct Case {
    SystemBox system;
    std::string conflict;
  };
  // An expected text has to match just a part of the output, so some cases give a fragment.
  Case cases[] = {
      {into_system(fn<bundle_and_parameter>),
       "System `bundle_test::bundle_and_parameter` has conflicting parameters: "
       "`engine::ResMut<bundle_test::Score>` conflicts with `engine::Res<bundle_test::Score>`"},
      {into_system(fn<members_conflict>),
       "`engine::ResMut<bundle_test::Score>` conflicts with `engine::Res<bundle_test::Score>`"},
      {into_system(fn<queries_conflict>), "queries_conflict` has conflicting parameters"},
      {into_system(fn<bundle_and_world>),
       "`engine::Res<bundle_test::Score>` conflicts with `engine::World&`"},
  };
  for (Case& test : cases) {
    // The world and the initialize call belong to the child process; the system box made outside
    // is not initialized in the parent.
    EXPECT_DEATH(
        {
          World world;
          test.system->initialize(world);
        },
        test.conflict);
  }
}

}  // namespace bundle_test
