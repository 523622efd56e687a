#pragma once

// The headless runner: frames one after the other until an AppExit, paced by sleeping until the
// next one is due (it never spins); a frame that ran late is followed at once by the next. A
// zero interval runs the frames back to back, for benchmarks and tests that want no pause.

#include <chrono>

#include "engine/app.h"

namespace engine {

struct HeadlessRunner {
  std::chrono::nanoseconds frame_interval = std::chrono::microseconds(16'667);

  AppExit operator()(App& app) const;
};

}  // namespace engine
