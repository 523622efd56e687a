#pragma once

// A timer ticked by frame time: once (stays finished) or repeating (finishes every `duration`).

#include <chrono>
#include <cstdint>

namespace engine {

enum class TimerMode { once, repeating };

class Timer {
 public:
  Timer() = default;
  Timer(std::chrono::nanoseconds duration, TimerMode mode) : duration_(duration), mode_(mode) {}

  Timer& tick(std::chrono::nanoseconds delta);

  // A once timer stays finished; a repeating one is finished in the ticks in which it wrapped.
  bool finished() const { return finished_; }
  bool just_finished() const { return times_finished_this_tick_ > 0; }
  // A repeating timer can wrap several times in one long tick.
  std::uint32_t times_finished_this_tick() const { return times_finished_this_tick_; }

  std::chrono::nanoseconds elapsed() const { return elapsed_; }
  std::chrono::nanoseconds duration() const { return duration_; }
  std::chrono::nanoseconds remaining() const { return duration_ - elapsed_; }
  // Elapsed over duration, 1 for a zero duration.
  float fraction() const;

  void set_duration(std::chrono::nanoseconds duration) { duration_ = duration; }
  void reset();
  void pause() { paused_ = true; }
  void unpause() { paused_ = false; }
  bool paused() const { return paused_; }

 private:
  std::chrono::nanoseconds duration_{0};
  std::chrono::nanoseconds elapsed_{0};
  TimerMode mode_ = TimerMode::once;
  bool finished_ = false;
  bool paused_ = false;
  std::uint32_t times_finished_this_tick_ = 0;
};

}  // namespace engine
