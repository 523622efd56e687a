// Virtual displays as Mutter's virtual monitors: each one lives while the screen-cast stream
// that made it does, so the maker keeps every stream until its display is removed.

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "brisel/monitor_maker.h"
#include "desktop/virtual_monitors.h"
#include "desktop_wayland/mutter_monitors.h"
#include "desktop_wayland/virtual_monitor.h"

namespace brisel {
namespace {

using namespace std::chrono_literals;

// How long Mutter may take to drop a monitor whose stream ended.
constexpr auto removal_time = 5s;
constexpr auto removal_check = 50ms;

class MutterMonitorMaker final : public MonitorMaker {
 public:
  explicit MutterMonitorMaker(std::string wayland_display)
      : wayland_display_(std::move(wayland_display)) {}

  const std::string& display() const override { return wayland_display_; }
  // Mutter ends the streams, and with them the monitors, of a client that leaves the bus.
  bool monitors_outlive_their_process() const override { return false; }

  Outcome<MadeDisplay> add(const tarn::native::VirtualDisplayConfig& config,
                           VirtualDisplayRecord&) override {
    auto made = desktop_wayland::MutterVirtualMonitor::make(config.width, config.height,
                                                            config.refresh_rate);
    if (!made) return std::unexpected("cannot add a virtual display: " + made.error());
    const std::string& connector = (*made)->connector();
    MadeDisplay display{desktop::virtual_monitor_id(connector),
                        config.name,
                        config.refresh_rate,
                        {connector, {0, 0, config.width, config.height}},
                        (*made)->pipewire_node_id()};
    if (auto listed = listed_monitors()) {
      const auto found = std::ranges::find(*listed, connector, &desktop::MonitorInfo::device_name);
      if (found != listed->end())
        display.monitor.area = {found->x, found->y, found->width, found->height};
    }
    streams_[display.id] = std::move(*made);
    return display;
  }

  std::expected<void, RemoveFailure> remove(std::span<const MadeDisplay> gone,
                                            const VirtualDisplayRecord&) override {
    for (const MadeDisplay& display : gone)
      streams_.erase(display.id);  // its stream ends, and Mutter drops the monitor
    const auto deadline = std::chrono::steady_clock::now() + removal_time;
    while (auto listed = listed_monitors()) {
      const bool still_there = std::ranges::any_of(gone, [&](const MadeDisplay& display) {
        return std::ranges::find(*listed, display.monitor.name,
                                 &desktop::MonitorInfo::device_name) != listed->end();
      });
      if (!still_there) return {};
      if (std::chrono::steady_clock::now() > deadline) {
        return std::unexpected(RemoveFailure{"Mutter still lists a removed virtual display"});
      }
      std::this_thread::sleep_for(removal_check);
    }
    return {};  // without Mutter there is no monitor left
  }

 private:
  static Outcome<std::vector<desktop::MonitorInfo>> listed_monitors() {
    return desktop_wayland::make_mutter_monitor_source()->list_monitors();
  }

  std::string wayland_display_;
  std::map<std::uint32_t, std::unique_ptr<desktop_wayland::MutterVirtualMonitor>> streams_;
};

}  // namespace

std::unique_ptr<MonitorMaker> make_mutter_monitor_maker(std::string wayland_display) {
  return std::make_unique<MutterMonitorMaker>(std::move(wayland_display));
}

}  // namespace brisel
