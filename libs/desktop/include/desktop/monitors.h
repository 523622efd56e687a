#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "desktop/x11_connection.h"

namespace desktop {

// One monitor of the desktop as the monitor-information service describes it.
struct MonitorInfo {
  std::string device_name;    // the RandR monitor's name ("HDMI-1"), unique on the desktop
  std::string friendly_name;  // the monitor's own name from its EDID, else the device name
  std::uint32_t id = 0;       // stable for the same output across calls, processes and restarts
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  float rotation = 0.0f;      // degrees: 0, 90, 180 or 270
  float scale_factor = 1.0f;  // desktop scale (Xft.dpi / 96)
  float refresh_rate = 0.0f;  // whole hertz; 0 when the mode does not tell
  bool is_primary = false;

  bool operator==(const MonitorInfo&) const = default;
};

bool contains_point(const MonitorInfo& monitor, std::int32_t x, std::int32_t y);

// The first monitor whose area holds the point, or null.
const MonitorInfo* monitor_at(std::span<const MonitorInfo> monitors, std::int32_t x,
                              std::int32_t y);

class MonitorSource {
 public:
  virtual ~MonitorSource() = default;

  // Every active monitor, queried afresh, in the service's order.
  virtual std::expected<std::vector<MonitorInfo>, std::string> list_monitors() = 0;

  // The listing made the content of `monitors`, whose storage is reused: true when it differs
  // from what `monitors` held. This one lists afresh; a source may override it to allocate
  // nothing when nothing changed.
  virtual std::expected<bool, std::string> refresh_monitors(std::vector<MonitorInfo>& monitors);
};

// Monitors from RandR 1.5 on the connection's default screen.
std::expected<std::unique_ptr<MonitorSource>, std::string> make_xrandr_monitor_source(
    std::shared_ptr<X11Connection> connection);

}  // namespace desktop
