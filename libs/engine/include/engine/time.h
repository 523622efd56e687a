#pragma once

// Clocks. `Time` is the clock systems read: the frame clock, except while the fixed-step
// schedules run, when it holds the fixed clock (delta = the fixed step). `FixedTime` keeps the
// step and the frame time not yet spent on steps. `TimeUpdate` says how the frame clock
// advances: by the steady clock, or in tests by the same amount each update.

#include <chrono>
#include <optional>

namespace engine {

class Time {
 public:
  std::chrono::nanoseconds delta() const { return delta_; }
  float delta_secs() const { return static_cast<float>(delta_secs_f64()); }
  double delta_secs_f64() const { return std::chrono::duration<double>(delta_).count(); }

  std::chrono::nanoseconds elapsed() const { return elapsed_; }
  float elapsed_secs() const { return static_cast<float>(elapsed_secs_f64()); }
  double elapsed_secs_f64() const { return std::chrono::duration<double>(elapsed_).count(); }

  void advance_by(std::chrono::nanoseconds delta) {
    delta_ = delta;
    elapsed_ += delta;
  }

 private:
  std::chrono::nanoseconds delta_{0};
  std::chrono::nanoseconds elapsed_{0};
};

class FixedTime {
 public:
  // 64 steps per second.
  static constexpr std::chrono::nanoseconds kDefaultTimestep{15'625'000};

  std::chrono::nanoseconds timestep() const { return timestep_; }
  // A step of zero or less is refused (the loop would never end).
  bool set_timestep(std::chrono::nanoseconds timestep);

  // Frame time not yet spent on steps.
  std::chrono::nanoseconds overstep() const { return overstep_; }
  float overstep_fraction() const;
  const Time& clock() const { return clock_; }

  void accumulate(std::chrono::nanoseconds frame_delta) { overstep_ += frame_delta; }
  // Takes one step when a whole one has accumulated.
  bool expend();

 private:
  std::chrono::nanoseconds timestep_ = kDefaultTimestep;
  std::chrono::nanoseconds overstep_{0};
  Time clock_;
};

struct TimeUpdate {
  // Each update advances the frame clock by exactly this; empty: by the steady clock.
  std::optional<std::chrono::nanoseconds> manual_step;
  // A longer frame counts as this long, so a stall does not run hundreds of fixed steps.
  std::chrono::nanoseconds max_delta = std::chrono::milliseconds(250);
};

}  // namespace engine
