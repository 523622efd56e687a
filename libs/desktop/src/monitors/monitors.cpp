#include "desktop/monitors.h"

namespace desktop {

bool contains_point(const MonitorInfo& monitor, std::int32_t x, std::int32_t y) {
  auto dx = static_cast<std::int64_t>(x) - monitor.x;
  auto dy = static_cast<std::int64_t>(y) - monitor.y;
  return dx >= 0 && dy >= 0 && dx < monitor.width && dy < monitor.height;
}

const MonitorInfo* monitor_at(std::span<const MonitorInfo> monitors, std::int32_t x,
                              std::int32_t y) {
  for (const auto& monitor : monitors) {
    if (contains_point(monitor, x, y)) return &monitor;
  }
  return nullptr;
}

std::expected<bool, std::string> MonitorSource::refresh_monitors(
    std::vector<MonitorInfo>& monitors) {
  auto listed = list_monitors();
  if (!listed) return std::unexpected(std::move(listed.error()));
  if (*listed == monitors) return false;
  monitors = std::move(*listed);
  return true;
}

}  // namespace desktop
