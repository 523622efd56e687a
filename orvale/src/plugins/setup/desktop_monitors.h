#pragma once

// The engine's Monitor entities from the desktop's monitor listing, the one the UI host and the
// captures use: RandR 1.5 monitors with their names and areas, with or without a CRTC of their
// own. The listing is read in the first frame and then twice a second, so monitors that come and
// go while the engine runs (a virtual display added for a running set-up) are followed; a host that
// draws on demand is asked to update by the next listing.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/desktop.h"
#include "desktop/monitors.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/redraw.h"

namespace orvale::plugins::setup {

// The listing's id of a Monitor entity made here.
struct DesktopMonitor {
  std::uint32_t id = 0;
};

engine::Monitor monitor_of(const desktop::MonitorInfo& info);

inline constexpr std::chrono::milliseconds kMonitorListingInterval{500};

// First: spawns, updates and despawns the Monitor entities made here to match the listing; a
// monitor keeps its entity while its id stays. A failed listing leaves them as they are.
void follow_desktop_monitors(
    engine::Res<data::Desktop> desktop,
    engine::Query<engine::Entity, const engine::Monitor&, const DesktopMonitor&,
                  const engine::PrimaryMonitor*>
        known,
    engine::Commands commands, std::optional<engine::ResMut<engine_window::RedrawRequests>> redraw,
    engine::Local<std::optional<std::chrono::steady_clock::time_point>> listed,
    engine::Local<std::vector<desktop::MonitorInfo>> monitors);

struct DesktopMonitorsPlugin {
  void build(engine::App& app) const;
};

}  // namespace orvale::plugins::setup
