#pragma once

// The wall clock the calibration measures its 5 s with; tests hand in a clock of their own.

#include <cstdint>
#include <memory>

namespace ar_bridge {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since 1970-01-01 UTC; 0 before that.
  virtual std::uint64_t now_unix_ms() const = 0;
};

std::shared_ptr<const Clock> system_clock();

}  // namespace ar_bridge
