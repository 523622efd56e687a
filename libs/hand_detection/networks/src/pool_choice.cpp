#include "pool_choice.h"

#include <algorithm>

namespace hand_detection {
namespace {

// The weight of the newest run in the current pool's average.
constexpr double kNewest = 0.25;

}  // namespace

PoolChoice::PoolChoice(std::size_t pools) : estimates_(std::max<std::size_t>(pools, 1)) {}

std::size_t PoolChoice::stalest_other() const {
  std::size_t best = current_;
  for (std::size_t p = 0; p < estimates_.size(); ++p) {
    if (p == current_) continue;
    const Estimate& e = estimates_[p];
    if (!e.milliseconds) return p;
    if (best == current_ || e.measured_at < estimates_[best].measured_at) best = p;
  }
  return best;
}

std::size_t PoolChoice::next() const {
  if (!estimates_[current_].milliseconds) return current_;
  const std::size_t other = stalest_other();
  // A pool never measured is tried at once.
  if (other != current_ && !estimates_[other].milliseconds) return other;
  return runs_since_try_ >= try_interval_ ? other : current_;
}

void PoolChoice::switch_to(std::size_t pool, bool measured_now) {
  current_ = pool;
  estimates_[pool].old = !measured_now;
  runs_since_try_ = 0;
  try_interval_ = kFirstTryInterval;
}

void PoolChoice::record(std::size_t pool, double milliseconds) {
  if (pool >= estimates_.size()) return;
  ++runs_;
  Estimate& e = estimates_[pool];
  if (pool != current_) {
    // A try: its one run replaces what was known of that pool.
    const bool first = !e.milliseconds;
    e = {milliseconds, runs_};
    runs_since_try_ = 0;
    const std::optional<double> now = estimates_[current_].milliseconds;
    if (!now || milliseconds * kMargin < *now) {
      switch_to(pool, true);
    } else if (!first) {
      try_interval_ = std::min(2 * try_interval_, kLongestTryInterval);
    }
    return;
  }
  ++runs_since_try_;
  e.milliseconds = e.milliseconds && !e.old
                       ? *e.milliseconds + kNewest * (milliseconds - *e.milliseconds)
                       : milliseconds;
  e.measured_at = runs_;
  e.old = false;
  // The fastest pool known, however old its figure: running on it measures it again.
  std::size_t best = current_;
  for (std::size_t p = 0; p < estimates_.size(); ++p)
    if (estimates_[p].milliseconds && *estimates_[p].milliseconds < *estimates_[best].milliseconds)
      best = p;
  if (best != current_ && *estimates_[best].milliseconds * kMargin < *e.milliseconds)
    switch_to(best, false);
}

}  // namespace hand_detection
