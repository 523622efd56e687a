/*
 * Supplies Unix time in milliseconds from the system clock through one shared instance.
 */
#include "ar_bridge/clock.h"

#include <chrono>

namespace ar_bridge {
namespace {

class SystemClock final : public Clock {
 public:
  std::uint64_t now_unix_ms() const override {
    const auto since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // A time before 1970 gives a negative count, which would wrap to a huge unsigned value.
    return since_epoch.count() > 0 ? static_cast<std::uint64_t>(since_epoch.count()) : 0;
  }
};

}  // namespace

std::shared_ptr<const Clock> system_clock() {
  static const auto clock = std::make_shared<const SystemClock>();
  return clock;
}

}  // namespace ar_bridge
