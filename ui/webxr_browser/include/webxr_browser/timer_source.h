#pragma once

// The browser's timers behind one source, so tests can run them without waiting: a timer runs
// until its handle goes (a handle may go inside its own callback).

#include <chrono>
#include <functional>
#include <memory>

namespace webxr {

class WebxrTimer {
 public:
  virtual ~WebxrTimer() = default;
};

class WebxrTimerSource {
 public:
  virtual ~WebxrTimerSource() = default;

  virtual std::unique_ptr<WebxrTimer> once(std::chrono::milliseconds after,
                                           std::function<void()> fire) = 0;
  // Precise: its period is not rounded to the event loop's coarse ticks.
  virtual std::unique_ptr<WebxrTimer> every(std::chrono::milliseconds period,
                                            std::function<void()> tick) = 0;

  // QTimer on the calling thread's event loop.
  static WebxrTimerSource& qt();
};

}  // namespace webxr
