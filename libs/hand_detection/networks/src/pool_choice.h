#pragma once

// Which of the thread pools (largest first) a network runs on next, from the times of its recent
// runs: a loaded machine makes a large pool wait for descheduled workers at every operator, so
// the pool that measures fastest now is kept, and now and then one run tries another pool. The
// first runs try each pool once.

#include <cstddef>
#include <optional>
#include <vector>

namespace hand_detection {

class PoolChoice {
 public:
  // Runs between tries of another pool once each has been measured: doubled after a try that
  // loses, back to the first after a switch.
  static constexpr std::size_t kFirstTryInterval = 30;
  static constexpr std::size_t kLongestTryInterval = 960;
  // Another pool must be this much faster than the current one to take its place.
  static constexpr double kMargin = 1.25;

  // Starts on pool 0.
  explicit PoolChoice(std::size_t pools);

  // The pool of the next run.
  std::size_t next() const;
  // Reports how long a run on `pool` (the last value of next()) took.
  void record(std::size_t pool, double milliseconds);

  std::size_t current() const { return current_; }
  std::size_t try_interval() const { return try_interval_; }

 private:
  // The pool tried next: never measured first, else the one measured longest ago.
  std::size_t stalest_other() const;
  // An estimate measured before this run is replaced by the pool's next run, not averaged.
  void switch_to(std::size_t pool, bool measured_now);

  struct Estimate {
    std::optional<double> milliseconds;  // a moving average on the current pool
    std::size_t measured_at = 0;         // the run count of its last measurement
    bool old = false;                    // replaced, not averaged, by the next run
  };
  std::vector<Estimate> estimates_;
  std::size_t current_ = 0;
  std::size_t runs_ = 0;
  std::size_t runs_since_try_ = 0;
  std::size_t try_interval_ = kFirstTryInterval;
};

}  // namespace hand_detection
