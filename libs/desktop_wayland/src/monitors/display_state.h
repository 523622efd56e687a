#pragma once

// Mutter's DisplayConfig.GetCurrentState, read into plain records, and the monitors made of it.

#include <systemd/sd-bus.h>

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "desktop/monitors.h"

namespace desktop_wayland {

struct PhysicalMonitor {
  std::string connector;
  std::string display_name;  // empty when Mutter gives none
  std::int32_t width = 0;    // of the current mode; 0 when none is current
  std::int32_t height = 0;
  double refresh_rate = 0.0;
};

struct LogicalMonitor {
  std::int32_t x = 0;
  std::int32_t y = 0;
  double scale = 1.0;
  std::uint32_t transform = 0;  // 0-3 quarter turns, 4-7 the same flipped
  bool primary = false;
  std::vector<std::string> connectors;
};

struct DisplayState {
  std::vector<PhysicalMonitor> monitors;
  std::vector<LogicalMonitor> logical_monitors;
  bool logical_layout = false;  // layout-mode 1: logical sizes are the mode's divided by scale
};

std::expected<DisplayState, std::string> read_display_state(sd_bus* bus);

// One MonitorInfo for each connector of each logical monitor that has a current mode.
std::vector<desktop::MonitorInfo> monitors_of(const DisplayState& state);

}  // namespace desktop_wayland
