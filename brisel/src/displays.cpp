#include "brisel/displays.h"

#include <algorithm>

#include "common_kvo/rendering_window.h"
#include "desktop/rendering_windows.h"
#include "desktop/x11_connection.h"
#include "engine_forms/conversions.h"

namespace brisel {

std::optional<std::uint32_t> VirtualDisplays::add(
    const tarn::native::VirtualDisplayConfig& config) {
  const auto fits = [](std::uint32_t side) { return side >= 1 && side <= kLongestSide; };
  if (!fits(config.width) || !fits(config.height) || config.refresh_rate < 1 ||
      config.refresh_rate > 1000) {
    return std::nullopt;
  }
  std::lock_guard lock(mutex_);
  if (displays_.size() >= kMostDisplays) return std::nullopt;
  const std::uint32_t id = next_id_++;
  displays_.push_back({id, config});
  return id;
}

std::vector<std::uint32_t> VirtualDisplays::ids() const {
  std::lock_guard lock(mutex_);
  std::vector<std::uint32_t> ids;
  for (const auto& display : displays_)
    ids.push_back(display.id);
  return ids;
}

void VirtualDisplays::remove(std::uint32_t id) {
  std::lock_guard lock(mutex_);
  std::erase_if(displays_, [&](const Display& display) { return display.id == id; });
}

void VirtualDisplays::remove_all() {
  std::lock_guard lock(mutex_);
  displays_.clear();
}

std::vector<desktop::MonitorInfo> VirtualDisplays::beside(
    std::span<const desktop::MonitorInfo> desktop) const {
  std::int64_t x = 0;
  for (const auto& monitor : desktop)
    x = std::max<std::int64_t>(x, monitor.x + std::int64_t(monitor.width));
  std::lock_guard lock(mutex_);
  std::vector<desktop::MonitorInfo> monitors;
  for (const auto& display : displays_) {
    monitors.push_back({.device_name = "VIRTUAL-" + std::to_string(display.id & 0xffff),
                        .friendly_name = display.config.name,
                        .id = display.id,
                        .x = static_cast<std::int32_t>(std::min<std::int64_t>(x, INT32_MAX)),
                        .y = 0,
                        .width = display.config.width,
                        .height = display.config.height,
                        .refresh_rate = static_cast<float>(display.config.refresh_rate)});
    x += display.config.width;
  }
  return monitors;
}

VirtualDisplays& virtual_displays() {
  static auto* displays = new VirtualDisplays;  // workers may still use it at exit
  return *displays;
}

Outcome<std::vector<tarn::native::RenderingWindow>> rendering_windows(
    desktop::MonitorSource& desktop, const VirtualDisplays& displays) {
  auto monitors = desktop.list_monitors();
  if (!monitors) return std::unexpected("cannot list the monitors: " + monitors.error());
  const auto virtual_monitors = displays.beside(*monitors);
  monitors->insert(monitors->end(), virtual_monitors.begin(), virtual_monitors.end());
  std::vector<tarn::native::RenderingWindow> windows;
  for (const auto& monitor : *monitors) {
    windows.push_back(engine_forms::convert<tarn::native::RenderingWindow>(
        desktop::monitor_to_rendering_window(monitor)));
  }
  return windows;
}

Outcome<std::vector<tarn::native::RenderingWindow>> desktop_rendering_windows() {
  // Xlib connections are not shared between threads: each listing opens its own.
  auto connection = desktop::X11Connection::open();
  if (!connection) return std::unexpected("cannot reach the X display: " + connection.error());
  auto source = desktop::make_xrandr_monitor_source(*connection);
  if (!source) return std::unexpected("cannot list the monitors: " + source.error());
  return rendering_windows(**source, virtual_displays());
}

}  // namespace brisel
