#pragma once

// A wall clock the test moves by hand; safe to read from the bridge thread.

#include <atomic>
#include <cstdint>

#include "ar_bridge/clock.h"

namespace ar_bridge {

class FakeClock final : public Clock {
 public:
  explicit FakeClock(std::uint64_t start_ms = 1'700'000'000'000) : now_(start_ms) {}
  std::uint64_t now_unix_ms() const override { return now_.load(); }
  void set(std::uint64_t ms) { now_.store(ms); }
  void advance(std::uint64_t ms) { now_.fetch_add(ms); }

 private:
  std::atomic<std::uint64_t> now_;
};

}  // namespace ar_bridge
