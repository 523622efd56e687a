/*
 * Tests an App from adding plugins through its frames to the runner that ends it. In most tests
 * systems append to a shared Trace resource, and the whole list is compared afterwards, which
 * checks order and count at once. Trace has to be initialized before a system asks for it. Runner
 * tests call run() and end it through an AppExit message or a custom runner's return value. Tests
 * of elapsed time set just lower bounds, so a slow machine does not fail them.
 */
#include "engine/app.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/cfg/helpers.h>

#include "engine/engine.h"
#include "failure_log.h"
#include "logging_testing/log_capture.h"

namespace app_test {

using namespace engine;
using engine::test_support::Trace;
using namespace std::chrono_literals;

using logging::testing::LogCapture;
using logging::testing::LogRecord;
using Level = spdlog::level::level_enum;

struct CountingPlugin {
  void build(App& app) const {
    app.init_resource<Trace>();
    app.world().resource_mut<Trace>().steps.push_back("built");
  }
};
// Adds another plugin while it is being built itself, which makes the registration nested.
struct NestingPlugin {
  void build(App& app) const { app.add_plugins(CountingPlugin{}); }
};

TEST(Plugins, BuiltOnceAndADuplicateIsRefusedWithItsName) {
  LogCapture log;
  App app;
  // The nested CountingPlugin is added first, so the explicit one after it is the duplicate. A
  // single "built" shows that the refused plugin's build did not run.
  app.add_plugins(NestingPlugin{}, CountingPlugin{});
  EXPECT_EQ(app.world().resource<Trace>().steps, (std::vector<std::string>{"built"}));
  EXPECT_TRUE(app.is_plugin_added<CountingPlugin>());
  EXPECT_EQ(log.records(),
            (std::vector<LogRecord>{{"engine", Level::err,
                                     "Error adding plugin app_test::CountingPlugin: : plugin was "
                                     "already added in application"}}));
}

struct FinishingPlugin {
  std::string name;
  void build(App& app) const {
    app.init_resource<Trace>();
    app.world().resource_mut<Trace>().steps.push_back("built " + name);
  }
  void finish(App& app) const {
    app.world().resource_mut<Trace>().steps.push_back("finished " + name);
  }
};
// A type of its own, because plugins are told apart by type and not by the name they hold.
struct OtherFinishingPlugin : FinishingPlugin {};

TEST(Plugins, AreFinishedOnceInTheirOrderAfterAllAreBuiltBeforeStartup) {
  App app;
  // The inner braces initialize the FinishingPlugin base, the outer ones the derived struct.
  app.add_plugins(FinishingPlugin{"a"}, OtherFinishingPlugin{{"b"}});
  app.add_systems(Startup,
                  named("startup", [](ResMut<Trace> t) { t->steps.push_back("startup"); }));
  // Adding builds the plugins at once, but finish waits for the first update.
  EXPECT_EQ(app.world().resource<Trace>().steps, (std::vector<std::string>{"built a", "built b"}));
  app.update();
  // A second update shows that neither finish nor startup is repeated.
  app.update();
  EXPECT_EQ(
      app.world().resource<Trace>().steps,
      (std::vector<std::string>{"built a", "built b", "finished a", "finished b", "startup"}));
}

TEST(ErrorHandler, DefaultLogsTheKindNameAndErrorAtTheErrorsLevel) {
  LogCapture log;
  log_failure({FailureKind::run_condition, "orvale::should_track_monitors",
               parameter_error("engine::Res<orvale::AppState>", "Resource does not exist")});
  // The severity stored in the error picks the log level: the error above gives none and is logged
  // as err, this one as warn.
  log_failure({FailureKind::command, "despawn", Error("gone", Severity::warning)});
  EXPECT_EQ(log.records(),
            (std::vector<LogRecord>{
                {"engine", Level::err,
                 "Encountered an error in run condition `orvale::should_track_monitors`: "
                 "Parameter `engine::Res<orvale::AppState>` failed validation: Resource does not "
                 "exist"},
                {"engine", Level::warn, "Encountered an error in command `despawn`: gone"}}));
}

TEST(ErrorHandler, TheEnginesRecordsAreFilteredByTheTargetEngine) {
  LogCapture log;
  // The entry for engine overrides the general debug level, so that logger passes the error and
  // drops the warning.
  spdlog::cfg::helpers::load_levels("debug,engine=error");
  log_failure({FailureKind::command, "despawn", Error("kept")});
  log_failure({FailureKind::command, "insert", Error("dropped", Severity::warning)});
  // spdlog keeps levels for the whole process, so later tests would inherit the filter without
  // this.
  spdlog::cfg::helpers::load_levels("info");
  EXPECT_EQ(log.records(),
            (std::vector<LogRecord>{
                {"engine", Level::err, "Encountered an error in command `despawn`: kept"}}));
}

TEST(Frames, StartupRunsOnceThenTheFrameSchedulesInOrder) {
  App app;
  app.init_resource<Trace>();
  // The labels are registered in the exact reverse of the order expected, so registration order
  // cannot produce the right trace by accident.
  for (const ScheduleLabel& label : {Last, PostUpdate, Update, FixedUpdate, PreUpdate, First,
                                     PostStartup, Startup, PreStartup}) {
    app.add_systems(label, named(std::string(label.name), [name = label.name](ResMut<Trace> trace) {
                      trace->steps.emplace_back(name);
                    }));
  }
  // Each update then advances time by exactly one timestep, which gives one FixedUpdate per frame,
  // the first included, whatever the real clock says.
  app.world().resource_mut<TimeUpdate>().manual_step = FixedTime::kDefaultTimestep;
  app.update();
  app.update();
  EXPECT_EQ(app.world().resource<Trace>().steps,
            (std::vector<std::string>{"PreStartup", "Startup", "PostStartup", "First", "PreUpdate",
                                      "FixedUpdate", "Update", "PostUpdate", "Last", "First",
                                      "PreUpdate", "FixedUpdate", "Update", "PostUpdate", "Last"}));
}

TEST(Frames, AScheduleCanBePutBeforeFirstAndAfterAnyStage) {
  constexpr ScheduleLabel XrFirst{"XrFirst"};
  constexpr ScheduleLabel AfterUpdate{"AfterUpdate"};
  App app;
  app.init_resource<Trace>();
  // XrFirst and AfterUpdate get their systems before they have a place in the frame; the two
  // insert calls below give them one.
  for (const ScheduleLabel& label : {First, Update, XrFirst, AfterUpdate, Startup}) {
    app.add_systems(label, named(std::string(label.name), [name = label.name](ResMut<Trace> trace) {
                      trace->steps.emplace_back(name);
                    }));
  }
  FrameOrder& order = app.world().resource_mut<FrameOrder>();
  order.insert_before(First, XrFirst);
  order.insert_after(Update, AfterUpdate);
  app.update();
  app.update();
  EXPECT_EQ(app.world().resource<Trace>().steps,
            (std::vector<std::string>{"Startup", "XrFirst", "First", "Update", "AfterUpdate",
                                      "XrFirst", "First", "Update", "AfterUpdate"}));
}

TEST(FramesDeathTest, AnAnchorOutsideTheOrderEndsTheProgram) {
  FrameOrder order;
  // The statement runs in a child process, so the abort does not end the test program. UiPass is a
  // label that a default FrameOrder does not contain.
  EXPECT_DEATH(order.insert_before(UiPass, ScheduleLabel{"Mine"}),
               "Schedule UiPass is not in the frame order");
}

void exit_on_third_frame(Local<int> frames, MessageWriter<AppExit> exit) {
  // The Local belongs to this system and lasts between runs, so it counts frames: 1, 2, then 3
  // with the exit.
  if (++*frames == 3) exit.write(AppExit::success());
}

TEST(Runner, EndsAfterTheFrameInWhichAnExitWasWritten) {
  App app;
  app.init_resource<Trace>();
  app.add_systems(Update, fn<exit_on_third_frame>);
  // Last comes after Update, where the exit is written, so a count of 3 shows that the frame with
  // the exit was not cut short.
  app.add_systems(Last,
                  named("count", [](ResMut<Trace> trace) { trace->steps.push_back("frame"); }));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(app.run(), AppExit::success());
  // Three frames have two waits between them, 2 × 16.7 = 33.4 ms, hence the bound of 33 ms.
  EXPECT_EQ(app.world().resource<Trace>().steps.size(), 3u) << "the third frame ran to its end";
  // The default runner paces at 60 frames a second instead of spinning.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 33ms) << "two waits of 16.7 ms";
}

TEST(Runner, AnErrorExitWinsAndKeepsItsCode) {
  App app;
  app.add_systems(Update, named("exits", [](MessageWriter<AppExit> exit) {
                    // The error stands between two successes, so taking either the first or the
                    // last message would give the wrong result.
                    exit.write(AppExit::success());
                    exit.write(AppExit::error(3));
                    exit.write(AppExit::success());
                  }));
  EXPECT_EQ(app.run(), AppExit::error(3));
  EXPECT_EQ(AppExit::error(0).code, 1) << "an error is never code 0";
}

TEST(Runner, AHeldExitRunsFramesUntilNoHoldAsksAndKeepsItsCode) {
  App app;
  app.init_resource<Trace>();
  app.add_systems(Update, named("exits once", [](MessageWriter<AppExit> exit, Local<bool> done) {
                    // The exit is written in the first frame and not again, so the code 4 has to
                    // be remembered while the hold keeps frames running.
                    if (!*done) exit.write(AppExit::error(4));
                    *done = true;
                  }));
  app.add_systems(Last, named("count", [](ResMut<Trace> t) { t->steps.push_back("frame"); }));
  // The hold asks for more while fewer than 5 frames are traced: it holds after frames 1 to 4 and
  // lets go after the fifth.
  app.world().insert_resource(
      ExitHolds{{[](World& world) { return world.resource<Trace>().steps.size() < 5; }}});
  EXPECT_EQ(app.run(), AppExit::error(4));
  EXPECT_EQ(app.world().resource<Trace>().steps.size(), 5u);
}

TEST(Runner, FramePacingSleepsBetweenFrames) {
  App app;
  app.set_runner(HeadlessRunner{.frame_interval = 5ms});
  app.add_systems(Update,
                  named("exits_on_fifth", [](Local<int> frames, MessageWriter<AppExit> exit) {
                    // Five frames have four waits between them, 4 × 5 = 20 ms.
                    if (++*frames == 5) exit.write(AppExit::success());
                  }));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(app.run().is_success());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms) << "four waits of 5 ms";
}

// A frame's trace: "frame" at its end, "step" for each fixed step in it.
void trace_frames_and_steps(App& app) {
  app.init_resource<Trace>();
  app.add_systems(FixedUpdate, named("step", [](ResMut<Trace> t) { t->steps.push_back("step"); }));
  app.add_systems(Last, named("frame", [](ResMut<Trace> t) { t->steps.push_back("frame"); }));
}

TEST(Runner, WokenForFixedStepsEveryLaterFrameRunsAStepAndTheIntervalWaitsNoLonger) {
  App app;
  // With an interval of one hour the test can finish in reasonable time just because fixed steps
  // wake the runner.
  app.set_runner(HeadlessRunner{.frame_interval = 1h, .wake_for_fixed_steps = true});
  ASSERT_TRUE(app.world().resource_mut<FixedTime>().set_timestep(5ms));
  trace_frames_and_steps(app);
  app.add_systems(FixedUpdate,
                  named("exits_on_fourth_step", [](Local<int> steps, MessageWriter<AppExit> exit) {
                    if (++*steps == 4) exit.write(AppExit::success());
                  }));
  EXPECT_TRUE(app.run().is_success());
  const std::vector<std::string>& trace = app.world().resource<Trace>().steps;
  // Four steps and the first frame make at least 5 entries. A late frame may run several steps, so
  // the exact trace is left open.
  ASSERT_GE(trace.size(), 5u);
  EXPECT_EQ(trace.front(), "frame") << "the first frame has no step yet";
  // Two "frame" entries side by side would mean that the second frame ran no step.
  for (std::size_t i = 1; i < trace.size(); ++i)
    EXPECT_FALSE(trace[i - 1] == "frame" && trace[i] == "frame")
        << "a frame without a step at " << i;
}

TEST(Runner, WokenForFixedStepsAFrameStillComesAtTheIntervalWhenTheStepIsLonger) {
  App app;
  app.set_runner(HeadlessRunner{.frame_interval = 5ms, .wake_for_fixed_steps = true});
  // A step of one hour does not fall due during the test, so the frames must come from the 5 ms
  // interval.
  ASSERT_TRUE(app.world().resource_mut<FixedTime>().set_timestep(1h));
  trace_frames_and_steps(app);
  app.add_systems(Update, fn<exit_on_third_frame>);
  EXPECT_TRUE(app.run().is_success());
  EXPECT_EQ(app.world().resource<Trace>().steps,
            (std::vector<std::string>{"frame", "frame", "frame"}));
}

TEST(Runner, TheNextFixedStepFallsDueOneStepAfterTheFirstFrameAndNeverUnderAManualClock) {
  App app;
  ASSERT_TRUE(app.world().resource_mut<FixedTime>().set_timestep(7ms));
  EXPECT_FALSE(app.next_fixed_step_due()) << "before the first frame";
  // The first frame starts at some moment between before and after, so the due time must lie
  // between those two plus 7 ms.
  const auto before = std::chrono::steady_clock::now();
  app.update();
  const auto after = std::chrono::steady_clock::now();
  const auto due = app.next_fixed_step_due();
  ASSERT_TRUE(due);
  EXPECT_GE(*due, before + 7ms);
  EXPECT_LE(*due, after + 7ms);

  App manual;
  // A manual clock does not follow real time, so there is no real instant at which a step falls
  // due.
  manual.world().resource_mut<TimeUpdate>().manual_step = 3ms;
  manual.update();
  EXPECT_FALSE(manual.next_fixed_step_due());
}

TEST(Runner, ACustomRunnerGetsTheApp) {
  App app;
  int frames = 0;
  // The runner drives the frames itself, and its return value becomes the result of run(). One
  // counted frame shows that run() did not call the runner again.
  app.set_runner([&frames](App& running) {
    running.update();
    ++frames;
    return AppExit::error(7);
  });
  EXPECT_EQ(app.run().code, 7);
  EXPECT_EQ(frames, 1);
}

TEST(SubAppsDeathTest, AMissingSubAppEndsTheProgram) {
  // The App is created inside the death statement, so it exists just in the child process that is
  // expected to die.
  EXPECT_DEATH(
      {
        App app;
        app.sub_app(RenderApp);
      },
      "No sub-app with label 'RenderApp' exists");
}

}  // namespace app_test
