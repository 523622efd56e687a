/*
 * Updates the app until it asks to exit and sleeps between updates to keep the frame interval;
 * with an interval of zero or less it does not sleep.
 */
#include "engine/runner.h"

#include <algorithm>
#include <thread>

namespace engine {

AppExit HeadlessRunner::operator()(App& app) const {
  auto frame_due = std::chrono::steady_clock::now();
  for (;;) {
    app.update();
    if (std::optional<AppExit> exit = app.should_exit()) return *exit;
    if (frame_interval <= std::chrono::nanoseconds::zero()) continue;
    frame_due += frame_interval;
    if (wake_for_fixed_steps) {
      if (const auto step_due = app.next_fixed_step_due())
        frame_due = std::min(frame_due, *step_due);
    }
    const auto now = std::chrono::steady_clock::now();
    if (frame_due > now) {
      std::this_thread::sleep_until(frame_due);
    } else {
      // A late frame restarts the timing from now, so missed frames are not made up in a burst.
      frame_due = now;
    }
  }
}

}  // namespace engine
