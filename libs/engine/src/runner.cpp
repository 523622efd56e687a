#include "engine/runner.h"

#include <thread>

namespace engine {

AppExit HeadlessRunner::operator()(App& app) const {
  auto next_frame = std::chrono::steady_clock::now();
  for (;;) {
    app.update();
    if (std::optional<AppExit> exit = app.should_exit()) return *exit;
    if (frame_interval <= std::chrono::nanoseconds::zero()) continue;
    next_frame += frame_interval;
    const auto now = std::chrono::steady_clock::now();
    if (next_frame > now) {
      std::this_thread::sleep_until(next_frame);
    } else {
      next_frame = now;
    }
  }
}

}  // namespace engine
