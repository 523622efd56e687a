#pragma once

// The pace of the windowed runner's frames. A swapchain in FIFO mode waits for the display, but
// not every system blocks there (Xvfb does not): without a pace an empty window would take a
// whole core. Frames are held to the refresh rate of the fastest monitor, a little faster so
// that a presentation that does block on the display is never held back.

#include <chrono>

#include "engine/world.h"

namespace engine_window {

// The shortest frame interval the monitor entities allow; `fallback` when none tells its rate.
std::chrono::nanoseconds monitor_frame_interval(engine::World& world,
                                                std::chrono::nanoseconds fallback);

class FramePacer {
 public:
  // Sleeps until `interval` after the last frame's deadline (at once when that has passed).
  void wait(std::chrono::nanoseconds interval);

 private:
  std::chrono::steady_clock::time_point next_;
};

}  // namespace engine_window
