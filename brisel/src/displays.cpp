#include "brisel/displays.h"

#include <algorithm>
#include <cstdlib>

#include <spdlog/logger.h>

#include "brisel/runtime.h"
#include "common_kvo/rendering_window.h"
#include "desktop/rendering_windows.h"
#include "desktop/x11_connection.h"
#include "engine_forms/conversions.h"
#include "platform/folders.h"

namespace brisel {
namespace {}  // namespace

Outcome<std::unique_ptr<VirtualDisplays>> VirtualDisplays::open(
    const std::filesystem::path& record_file, std::string x_display) {
  auto record = persistent_resources::Persistent<VirtualDisplayRecord>::builder()
                    .name(kVirtualDisplaysName)
                    .format(persistent_resources::StorageFormat::JsonPretty)
                    .path(record_file)
                    .default_value(VirtualDisplayRecord{})
                    .revertible(true)
                    .revert_to_default_on_deserialization_errors(true)
                    .build_persistent();
  if (!record) return std::unexpected("cannot read the record: " + record.error().text());
  return std::unique_ptr<VirtualDisplays>(
      new VirtualDisplays(std::move(*record), std::move(x_display)));
}

Outcome<desktop::VirtualMonitors> VirtualDisplays::monitors() const {
  // Xlib connections are not shared between threads: each call opens its own.
  auto connection = desktop::X11Connection::open(x_display_);
  if (!connection) return std::unexpected("cannot reach the X display: " + connection.error());
  auto monitors = desktop::VirtualMonitors::open(*connection);
  if (!monitors) return std::unexpected("cannot make monitors: " + monitors.error());
  return std::move(*monitors);
}

void VirtualDisplays::remove_leftovers() {
  std::lock_guard lock(mutex_);
  const VirtualDisplayRecord& record = record_.get();
  if (record.displays.empty()) return;
  if (record.x_display != x_display_) {
    log().warn("virtual displays of the X display {} forgotten: this one is {}", record.x_display,
               x_display_);
    record_.set(VirtualDisplayRecord{});
    return;
  }
  log().info("removing {} virtual display(s) left by an earlier run", record.displays.size());
  if (auto removed = remove_where([](const MadeDisplay&) { return true; }); !removed) {
    log().error("virtual displays left by an earlier run stay: {}", removed.error());
  }
}

Outcome<std::uint32_t> VirtualDisplays::add(const tarn::native::VirtualDisplayConfig& config) {
  const auto fits = [](std::uint32_t side) { return side >= 1 && side <= kLongestSide; };
  if (!fits(config.width) || !fits(config.height)) {
    return std::unexpected("a virtual display cannot be " + std::to_string(config.width) + "x" +
                           std::to_string(config.height));
  }
  if (config.refresh_rate < 1 || config.refresh_rate > 1000) {
    return std::unexpected("a virtual display cannot refresh at " +
                           std::to_string(config.refresh_rate) + " Hz");
  }
  std::lock_guard lock(mutex_);
  if (record_.get().displays.size() >= kMostDisplays) {
    return std::unexpected("there are " + std::to_string(kMostDisplays) +
                           " virtual displays already");
  }
  auto monitors = this->monitors();
  if (!monitors) return std::unexpected(monitors.error());
  VirtualDisplayRecord record = record_.get();
  if (record.displays.empty()) record = {x_display_, monitors->screen_size(), {}};
  auto made =
      monitors->add(desktop::virtual_monitor_name(config.name), config.width, config.height);
  if (!made) return std::unexpected("cannot add a virtual display: " + made.error());
  const std::uint32_t id = desktop::virtual_monitor_id(made->name);
  record.displays.push_back({id, config.name, config.refresh_rate, *made});
  if (auto kept = record_.set(std::move(record)); !kept) {
    // Unrecorded, it would outlive a crash: it goes again.
    const desktop::VirtualMonitor unrecorded[] = {*made};
    monitors->remove(unrecorded, record_.get().floor);
    return std::unexpected("cannot keep the record of virtual displays: " + kept.error().text());
  }
  log().info("virtual display {} ({}x{}) made as monitor {} at {},{}", id, config.width,
             config.height, made->name, made->area.x, made->area.y);
  return id;
}

std::vector<std::uint32_t> VirtualDisplays::ids() const {
  std::lock_guard lock(mutex_);
  std::vector<std::uint32_t> ids;
  for (const auto& display : record_.get().displays)
    ids.push_back(display.id);
  return ids;
}

template <class Pick>
Outcome<void> VirtualDisplays::remove_where(Pick gone) {
  VirtualDisplayRecord record = record_.get();
  std::vector<desktop::VirtualMonitor> removed;
  for (const MadeDisplay& display : record.displays) {
    if (gone(display)) removed.push_back(display.monitor);
  }
  if (removed.empty()) return {};
  auto monitors = this->monitors();
  if (!monitors) return std::unexpected(monitors.error());
  auto done = monitors->remove(removed, record.floor);
  std::erase_if(record.displays, gone);
  if (record.displays.empty()) record = {};
  if (auto kept = record_.set(std::move(record)); !kept) {
    return std::unexpected("cannot keep the record of virtual displays: " + kept.error().text());
  }
  if (!done) return std::unexpected("cannot remove a virtual display: " + done.error());
  return {};
}

Outcome<void> VirtualDisplays::remove(std::uint32_t id) {
  std::lock_guard lock(mutex_);
  return remove_where([id](const MadeDisplay& display) { return display.id == id; });
}

Outcome<void> VirtualDisplays::remove_all() {
  std::lock_guard lock(mutex_);
  return remove_where([](const MadeDisplay&) { return true; });
}

void VirtualDisplays::describe(std::vector<desktop::MonitorInfo>& monitors) const {
  std::lock_guard lock(mutex_);
  for (desktop::MonitorInfo& monitor : monitors) {
    const auto& made = record_.get().displays;
    const auto own = std::ranges::find(made, monitor.id, &MadeDisplay::id);
    if (own == made.end() || own->monitor.name != monitor.device_name) continue;
    monitor.friendly_name = own->friendly_name;
    monitor.refresh_rate = static_cast<float>(own->refresh_rate);
  }
}

VirtualDisplays* virtual_displays() {
  // Never destroyed: workers may still use it at exit.
  static VirtualDisplays* const displays = []() -> VirtualDisplays* {
    auto folder = platform::find_storage_directory();
    if (!folder) {
      log().error("no virtual displays: there is no storage folder: {}", folder.error());
      return nullptr;
    }
    const char* x_display = std::getenv("DISPLAY");
    auto opened = VirtualDisplays::open(*folder / (std::string(kVirtualDisplaysName) + ".json"),
                                        x_display != nullptr ? x_display : "");
    if (!opened) {
      log().error("no virtual displays: {}", opened.error());
      return nullptr;
    }
    (*opened)->remove_leftovers();
    return opened->release();
  }();
  return displays;
}

Outcome<std::vector<tarn::native::RenderingWindow>> rendering_windows(
    desktop::MonitorSource& desktop, const VirtualDisplays* displays) {
  auto monitors = desktop.list_monitors();
  if (!monitors) return std::unexpected("cannot list the monitors: " + monitors.error());
  if (displays != nullptr) displays->describe(*monitors);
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
