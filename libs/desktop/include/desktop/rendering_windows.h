#pragma once

// The engine's view of the monitors as rendering windows.

#include <cstdint>
#include <optional>
#include <vector>

#include "common_kvo/rendering_window.h"
#include "desktop/monitors.h"

namespace desktop {

// A display record of the monitor, enabled and captured at 1080p and 60 fps.
common_kvo::RenderingWindow monitor_to_rendering_window(const MonitorInfo& monitor);

// Every monitor in the listing's order; empty when the listing fails.
std::vector<common_kvo::RenderingWindow> get_rendering_windows(MonitorSource& monitors);

// The monitor at `index` in the listing; none past its end or when the listing fails.
std::optional<common_kvo::RenderingWindow> monitor_by_index(MonitorSource& monitors,
                                                            std::uint32_t index);

// Whether the monitor that holds the desktop point is the window's (compared by id); false when
// no monitor holds it or the listing fails.
bool is_point_on_monitor(MonitorSource& monitors, const common_kvo::RenderingWindow& window,
                         std::int32_t x, std::int32_t y);

}  // namespace desktop
