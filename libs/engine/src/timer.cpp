/*
 * tick adds time until the duration is reached; a once timer then stops there, while a repeating
 * one wraps and counts the periods that the tick covered.
 */
#include "engine/timer.h"

#include <limits>

namespace engine {

Timer& Timer::tick(std::chrono::nanoseconds delta) {
  // Cleared before the early return, so a finished once timer does not report the same finish
  // again on later ticks.
  times_finished_this_tick_ = 0;
  if (paused_ || (mode_ == TimerMode::once && finished_)) return *this;
  elapsed_ += delta;
  if (elapsed_ < duration_) {
    if (mode_ == TimerMode::repeating) finished_ = false;
    return *this;
  }
  finished_ = true;
  if (mode_ == TimerMode::once) {
    elapsed_ = duration_;
    times_finished_this_tick_ = 1;
  } else if (duration_.count() <= 0) {
    // There is no period to divide by, so such a timer finishes once per tick.
    elapsed_ = duration_;
    times_finished_this_tick_ = 1;
  } else {
    // With a duration of 100 ns, 80 elapsed and a delta of 250, the total of 330 gives 3 wraps and
    // leaves 30.
    const auto wraps = elapsed_ / duration_;
    elapsed_ %= duration_;
    times_finished_this_tick_ = wraps > std::numeric_limits<std::uint32_t>::max()
                                    ? std::numeric_limits<std::uint32_t>::max()
                                    : static_cast<std::uint32_t>(wraps);
  }
  return *this;
}

float Timer::fraction() const {
  if (duration_.count() <= 0) return 1.0f;
  return static_cast<float>(static_cast<double>(elapsed_.count()) /
                            static_cast<double>(duration_.count()));
}

void Timer::reset() {
  elapsed_ = std::chrono::nanoseconds{0};
  finished_ = false;
  times_finished_this_tick_ = 0;
}

}  // namespace engine
