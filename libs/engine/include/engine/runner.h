#pragma once

// The headless runner: frames one after the other until an AppExit. With a frame interval it
// paces the frames by sleeping until the next one is due (it never spins); a frame that ran
// late is followed at once by the next.

#include <chrono>
#include <optional>

#include "engine/app.h"

namespace engine {

struct HeadlessRunner {
  std::optional<std::chrono::nanoseconds> frame_interval;

  AppExit operator()(App& app) const;
};

}  // namespace engine
