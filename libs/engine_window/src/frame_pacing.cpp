#include "frame_pacing.h"

#include <algorithm>
#include <thread>

#include "engine/query.h"
#include "engine_scene/window.h"

namespace engine_window {
namespace {

// Monitors report whole hertz; one that runs slightly faster than it says must not wait on us.
constexpr double kRefreshMargin = 1.02;

}  // namespace

std::chrono::nanoseconds monitor_frame_interval(engine::World& world,
                                                std::chrono::nanoseconds fallback) {
  std::uint32_t fastest = 0;
  for (const engine::Monitor& monitor : world.query<const engine::Monitor&>()) {
    fastest = std::max(fastest, monitor.refresh_rate_millihertz.value_or(0));
  }
  if (fastest == 0) return fallback;
  const double seconds = 1000.0 / (static_cast<double>(fastest) * kRefreshMargin);
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::duration<double>(seconds));
}

void FramePacer::wait(std::chrono::nanoseconds interval) {
  const auto now = std::chrono::steady_clock::now();
  next_ = std::max(next_ + interval, now);
  std::this_thread::sleep_until(next_);
}

}  // namespace engine_window
