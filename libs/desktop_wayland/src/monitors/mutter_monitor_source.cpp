#include "desktop_wayland/mutter_monitors.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "bus/calls.h"
#include "desktop/virtual_monitors.h"
#include "desktop_wayland/session_bus.h"
#include "monitors/display_state.h"

namespace desktop_wayland {
namespace {

class MutterMonitorSource final : public desktop::MonitorSource {
 public:
  std::expected<std::vector<desktop::MonitorInfo>, std::string> list_monitors() override {
    auto bus = SessionBus::open();
    if (!bus) return std::unexpected(bus.error());
    auto state = read_display_state((*bus)->get());
    if (!state) return std::unexpected(state.error());
    return monitors_of(*state);
  }
};

}  // namespace

std::unique_ptr<desktop::MonitorSource> make_mutter_monitor_source() {
  return std::make_unique<MutterMonitorSource>();
}

}  // namespace desktop_wayland
