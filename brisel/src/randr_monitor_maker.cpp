// Virtual displays as RandR monitors of no output on a grown X screen.

#include <algorithm>
#include <vector>

#include "brisel/monitor_maker.h"
#include "desktop/virtual_monitors.h"
#include "desktop/x11_connection.h"

namespace brisel {
namespace {

class RandrMonitorMaker final : public MonitorMaker {
 public:
  explicit RandrMonitorMaker(std::string x_display) : x_display_(std::move(x_display)) {}

  const std::string& display() const override { return x_display_; }
  bool monitors_outlive_their_process() const override { return true; }

  Outcome<MadeDisplay> add(const tarn::native::VirtualDisplayConfig& config,
                           VirtualDisplayRecord& record) override {
    auto monitors = this->monitors();
    if (!monitors) return std::unexpected(monitors.error());
    if (record.displays.empty()) record.floor = monitors->screen_size();
    auto made =
        monitors->add(desktop::virtual_monitor_name(config.name), config.width, config.height);
    if (!made) return std::unexpected("cannot add a virtual display: " + made.error());
    return MadeDisplay{desktop::virtual_monitor_id(made->name), config.name, config.refresh_rate,
                       *made, std::nullopt};
  }

  std::expected<void, RemoveFailure> remove(std::span<const MadeDisplay> gone,
                                            const VirtualDisplayRecord& record) override {
    auto monitors = this->monitors();
    if (!monitors) return std::unexpected(RemoveFailure{monitors.error(), false});
    std::vector<desktop::VirtualMonitor> removed;
    std::ranges::transform(gone, std::back_inserter(removed), &MadeDisplay::monitor);
    if (auto done = monitors->remove(removed, record.floor); !done) {
      return std::unexpected(RemoveFailure{"cannot remove a virtual display: " + done.error()});
    }
    return {};
  }

 private:
  Outcome<desktop::VirtualMonitors> monitors() const {
    // Xlib connections are not shared between threads: each call opens its own.
    auto connection = desktop::X11Connection::open(x_display_);
    if (!connection) return std::unexpected("cannot reach the X display: " + connection.error());
    auto monitors = desktop::VirtualMonitors::open(*connection);
    if (!monitors) return std::unexpected("cannot make monitors: " + monitors.error());
    return std::move(*monitors);
  }

  std::string x_display_;
};

}  // namespace

std::unique_ptr<MonitorMaker> make_randr_monitor_maker(std::string x_display) {
  return std::make_unique<RandrMonitorMaker>(std::move(x_display));
}

}  // namespace brisel
