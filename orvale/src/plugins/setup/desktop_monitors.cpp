/*
 * Mirrors the desktop's monitor list as entities of the engine. One system keeps its own time and,
 * when a listing is due, matches the result to the existing entities by id: new monitors are
 * spawned, changed ones rewritten and vanished ones despawned. Its two Local values carry the time
 * of the last listing and the listing's storage from frame to frame. All changes go through
 * Commands, so the query it loops over does not change under it.
 */
#include "plugins/setup/desktop_monitors.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "logging/log_target.h"

namespace orvale::plugins::setup {
namespace {

// Covers the fields that monitor_of fills. A field added there has to be compared here too, or its
// changes would never reach an existing entity.
bool same(const engine::Monitor& a, const engine::Monitor& b) {
  return a.name == b.name && a.physical_position == b.physical_position &&
         a.physical_size == b.physical_size && a.scale_factor == b.scale_factor &&
         a.refresh_rate_millihertz == b.refresh_rate_millihertz;
}

}  // namespace

engine::Monitor monitor_of(const desktop::MonitorInfo& info) {
  engine::Monitor monitor{info.device_name, {info.x, info.y}, {info.width, info.height}};
  // A scale or refresh rate that is not positive counts as unknown and leaves the engine's default
  // in place.
  if (info.scale_factor > 0.0f) monitor.scale_factor = info.scale_factor;
  if (info.refresh_rate > 0.0f) {
    monitor.refresh_rate_millihertz =
        static_cast<std::uint32_t>(std::lround(info.refresh_rate * 1000));
  }
  return monitor;
}

void follow_desktop_monitors(
    engine::Res<data::Desktop> desktop,
    engine::Query<engine::Entity, const engine::Monitor&, const DesktopMonitor&,
                  const engine::PrimaryMonitor*>
        known,
    engine::Commands commands, std::optional<engine::ResMut<engine_window::RedrawRequests>> redraw,
    engine::Local<std::optional<std::chrono::steady_clock::time_point>> listed,
    engine::Local<std::vector<desktop::MonitorInfo>> monitors) {
  const auto now = std::chrono::steady_clock::now();
  const bool due = !*listed || now - **listed >= kMonitorListingInterval;
  // Set before the listing is tried, so a failed one is also retried only after a full interval
  // and not in every frame.
  if (due) *listed = now;
  // Asked for in frames without a listing too. The time is always set here, because an empty one
  // counts as due. After a listing at 10.0 s, a frame at 10.2 s asks for an update by 10.5 s.
  if (redraw) (*redraw)->update_no_later_than(**listed + kMonitorListingInterval);
  if (!due) return;
  if (!desktop->monitors) return;
  // The last listing's storage is reused: a listing that finds the same monitors allocates
  // nothing.
  if (auto refreshed = desktop->monitors->refresh_monitors(*monitors); !refreshed) {
    logging::log_target("orvale::plugins::setup")
        .warn("The monitors stay as they were: {}", refreshed.error());
    return;
  }
  // Only what differs is changed, so a listing that finds the same monitors queues nothing.
  for (const desktop::MonitorInfo& info : *monitors) {
    const engine::Monitor wanted = monitor_of(info);
    std::optional<engine::Entity> entity;
    bool marked_primary = false;
    for (auto [existing, monitor, own, primary] : known) {
      if (own.id != info.id) continue;
      entity = existing;
      marked_primary = primary != nullptr;
      if (!same(monitor, wanted)) commands.entity(existing).insert(wanted);
      break;
    }
    // The spawn is only queued and known does not show it yet, so the id is kept for the primary
    // marker below.
    if (!entity) entity = commands.spawn(wanted, DesktopMonitor{info.id}).id();
    // The marker is a component of its own, outside what same compares. When the primary role
    // moves from one monitor to another, the first loses the marker and the second gains it in the
    // same pass.
    if (info.is_primary && !marked_primary) {
      commands.entity(*entity).insert(engine::PrimaryMonitor{});
    } else if (!info.is_primary && marked_primary) {
      commands.entity(*entity).remove<engine::PrimaryMonitor>();
    }
  }
  // Reached only after a successful listing, so a failure cannot remove entities; a successful but
  // empty listing removes every one made here.
  for (auto [existing, monitor, own, primary] : known) {
    if (std::ranges::find(*monitors, own.id, &desktop::MonitorInfo::id) == monitors->end()) {
      commands.entity(existing).despawn();
    }
  }
}

// The system takes the Desktop resource as a required parameter, so the condition keeps it from
// running while there is none.
void DesktopMonitorsPlugin::build(engine::App& app) const {
  app.add_systems(engine::First, engine::fn<follow_desktop_monitors>.run_if(
                                     engine::resource_exists<data::Desktop>()));
}

}  // namespace orvale::plugins::setup
