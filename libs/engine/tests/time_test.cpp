/*
 * Checks the frame clock, the fixed-step clock and timers with durations chosen by the tests, so
 * no result depends on how fast the machine is. In the App tests TimeUpdate::manual_step sets how
 * far the next app.update() moves the clock. Fixed steps are taken out of that time and run before
 * Update in the same frame, and systems collect what they saw in a resource that is compared at
 * the end. The other tests call FixedTime, Time and Timer directly.
 */
#include "engine/time.h"

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace time_test {

using namespace engine;
using namespace std::chrono_literals;

struct Steps {
  std::vector<int> per_frame;
  int this_frame = 0;
  std::vector<double> fixed_deltas;
  std::vector<double> frame_deltas;
};

// In FixedUpdate the Time resource shows the fixed clock, so each delta recorded here is the
// timestep; the same parameter in close_frame gives the frame's delta.
void count_step(ResMut<Steps> steps, Res<Time> time) {
  ++steps->this_frame;
  steps->fixed_deltas.push_back(time->delta_secs_f64());
}
// Has to run after the frame's fixed steps: it stores their count and sets the counter back to 0
// for the next frame.
void close_frame(ResMut<Steps> steps, Res<Time> time) {
  steps->per_frame.push_back(steps->this_frame);
  steps->this_frame = 0;
  steps->frame_deltas.push_back(time->delta_secs_f64());
}

TEST(FixedStep, RunsZeroOrMoreTimesPerFrameOnAManualClock) {
  App app;
  app.init_resource<Steps>();
  app.world().resource_mut<FixedTime>().set_timestep(10ms);
  app.add_systems(FixedUpdate, fn<count_step>);
  app.add_systems(Update, fn<close_frame>);

  const std::chrono::nanoseconds frames[] = {4ms, 4ms, 4ms, 25ms, 0ms, 300ms};
  for (auto delta : frames) {
    app.world().resource_mut<TimeUpdate>().manual_step = delta;
    app.update();
  }
  const Steps& steps = app.world().resource<Steps>();
  // 4, 8, 12 -> one step at 12 (2 over); 27 -> two more (7 over); 0 -> none; 300 counts as 250.
  EXPECT_EQ(steps.per_frame, (std::vector<int>{0, 0, 1, 2, 0, 25}));
  for (double delta : steps.fixed_deltas)
    EXPECT_DOUBLE_EQ(delta, 0.010) << "the fixed clock";
  // Index 3 is the 25ms frame, in which two fixed steps ran first. A value of 0.010 would mean
  // that the fixed clock was still in place during Update.
  EXPECT_DOUBLE_EQ(steps.frame_deltas[3], 0.025) << "the frame clock again after the steps";
  EXPECT_DOUBLE_EQ(steps.frame_deltas[5], 0.250) << "a long frame is clamped";
  // The fixed clock counts completed steps only: 1 + 2 + 25 = 28 steps of 10ms. The 7ms left over
  // at the end are not part of it.
  EXPECT_DOUBLE_EQ(app.world().resource<FixedTime>().clock().elapsed_secs_f64(), 0.28);
}

TEST(FixedStep, RefusesANonPositiveStep) {
  FixedTime fixed;
  EXPECT_FALSE(fixed.set_timestep(0ns));
  // A refused step leaves the previous timestep in force.
  EXPECT_EQ(fixed.timestep(), FixedTime::kDefaultTimestep);
}

TEST(Time, ElapsedInBothPrecisions) {
  Time time;
  time.advance_by(1500ms);
  time.advance_by(250ms);
  EXPECT_EQ(time.delta(), 250ms);
  EXPECT_FLOAT_EQ(time.delta_secs(), 0.25f);
  EXPECT_DOUBLE_EQ(time.elapsed_secs_f64(), 1.75);
  EXPECT_FLOAT_EQ(time.elapsed_secs(), 1.75f);
}

TEST(Timer, OnceAndRepeating) {
  struct Case {
    const char* name;
    TimerMode mode;
    std::vector<std::chrono::milliseconds> ticks;
    std::vector<std::uint32_t> finishes;
  };
  const Case cases[] = {
      {"once finishes once and stays finished", TimerMode::once, {1s, 1s, 1s}, {0, 1, 0}},
      {"repeating finishes each period", TimerMode::repeating, {1s, 1s, 1s, 1s}, {0, 1, 0, 1}},
      {"repeating wraps several times in a long tick", TimerMode::repeating, {500ms, 5s}, {0, 2}},
  };
  // Each case gets a new timer of 2s. In the long tick 500ms + 5s = 5.5s pass the marks at 2s and
  // 4s, so that one tick reports two finishes.
  for (const Case& test : cases) {
    Timer timer(2s, test.mode);
    std::vector<std::uint32_t> finishes;
    for (auto tick : test.ticks)
      finishes.push_back(timer.tick(tick).times_finished_this_tick());
    EXPECT_EQ(finishes, test.finishes) << test.name;
  }
  Timer once(2s, TimerMode::once);
  once.tick(3s);
  EXPECT_TRUE(once.finished());
  // A one-shot timer stops at its duration, so a tick of 3s leaves 2s elapsed; the repeating one
  // below keeps the rest, 5s - 2 * 2s = 1s, which is half a period.
  EXPECT_EQ(once.elapsed(), 2s);
  once.reset();
  EXPECT_FALSE(once.finished());
  Timer repeating(2s, TimerMode::repeating);
  repeating.tick(5s);
  EXPECT_EQ(repeating.elapsed(), 1s);
  EXPECT_FLOAT_EQ(repeating.fraction(), 0.5f);
  repeating.pause();
  // Unpaused, 10s would finish the 2s timer several times.
  EXPECT_FALSE(repeating.tick(10s).just_finished());
}

TEST(Timer, OnTimerConditionFollowsTheFrameClock) {
  App app;
  app.world().resource_mut<TimeUpdate>().manual_step = 200ms;
  struct Fired {
    std::vector<int> frames;
    int frame = 0;
  };
  app.init_resource<Fired>();
  // Counting in First gives the frame its number before "fire" reads it in Update. At 200ms a
  // frame, 1s is full in frames 5 and 10, and the eleventh frame shows that nothing fires right
  // after.
  app.add_systems(First, named("count", [](ResMut<Fired> fired) { ++fired->frame; }));
  app.add_systems(Update, named("fire", [](ResMut<Fired> fired) {
                            fired->frames.push_back(fired->frame);
                          }).run_if(on_timer(1s)));
  for (int i = 0; i < 11; ++i)
    app.update();
  EXPECT_EQ(app.world().resource<Fired>().frames, (std::vector<int>{5, 10}));
}

}  // namespace time_test
