#pragma once

// The headless runner: frames one after the other until an AppExit, paced by sleeping until the
// next one is due (it never spins); a frame that ran late is followed at once by the next. A
// zero interval runs the frames back to back, for benchmarks and tests that want no pause.
// Asked to, it also wakes when the next fixed step falls due, so that the fixed schedules run on
// time and, with a step shorter than the interval, each frame runs one step and the loop sleeps
// in between.

#include <chrono>

#include "engine/app.h"

namespace engine {

struct HeadlessRunner {
  std::chrono::nanoseconds frame_interval = std::chrono::microseconds(16'667);
  // The interval then counts from the last frame, whichever woke it.
  bool wake_for_fixed_steps = false;

  AppExit operator()(App& app) const;
};

}  // namespace engine
