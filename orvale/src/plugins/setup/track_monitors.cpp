#include "plugins/setup/track_monitors.h"

#include <cmath>

#include "data/panic_report.h"
#include "data/triggers.h"
#include "desktop/rendering_windows.h"
#include "json/json.h"
#include "logging/log_target.h"
#include "logging/print_line.h"
#include "plugins/setup/openxr_start.h"

namespace orvale::plugins::setup {
namespace {

spdlog::logger& log() {
  static spdlog::logger& target = logging::log_target("orvale::plugins::setup");
  return target;
}

}  // namespace

glm::ivec2 logical_position(const engine::Monitor& monitor) {
  const double scale = monitor.scale_factor > 0.0f ? monitor.scale_factor : 1.0;
  return {static_cast<int>(std::lround(monitor.physical_position.x / scale)),
          static_cast<int>(std::lround(monitor.physical_position.y / scale))};
}

bool matches_target_display(const engine::Monitor& monitor,
                            const common_kvo::RenderingWindow& wanted,
                            desktop::MonitorSource* desktop_monitors) {
  if (!monitor.name.empty() &&
      (monitor.name == wanted.name || monitor.name == wanted.friendly_name)) {
    log().info("Matched target display by name");
    return true;
  }
  const glm::ivec2 logical = logical_position(monitor);
  if (wanted.x == logical.x && wanted.y == logical.y) {
    log().info("Matched target display by direct logical position");
    return true;
  }
  if (desktop_monitors != nullptr &&
      desktop::is_point_on_monitor(*desktop_monitors, wanted, logical.x, logical.y)) {
    log().info("Matched target display by display position");
    return true;
  }
  return false;
}

engine::Window engine_window_on(engine::Entity monitor) {
  engine::Window window;
  window.title = "TarnXR Orvale";
  window.position = engine::WindowPosition::centered(engine::MonitorSelection::of(monitor));
  window.mode = engine::WindowMode::windowed();
  window.resizable = false;
  window.level = engine::WindowLevel::always_on_top;
  return window;
}

void track_monitors(engine::Res<common_kvo::CliArgs> cli, engine::Res<OrvaleArgs> args,
                    engine::Query<engine::Entity, const engine::Monitor&> monitors,
                    std::optional<engine::Res<data::Desktop>> desktop,
                    engine::ResMut<data::AppState> state, engine::ResMut<DesiredMonitor> desired,
                    engine::Commands commands, engine::Local<std::uint32_t> failures) {
  if (state->monitor_tracking_done) return;
  if (is_openxr_start(*cli, *args)) {
    state->monitor_tracking_done = true;
    commands.trigger(data::SetupCameraTrigger{engine::Window{}, engine::Entity{}});
    return;
  }
  desktop::MonitorSource* desktop_monitors = desktop ? (*desktop)->monitors.get() : nullptr;
  std::optional<engine::Entity> chosen;
  const engine::Monitor* chosen_monitor = nullptr;
  for (auto [entity, monitor] : monitors) {
    if (!cli->monitor) {
      log().info("No monitor specified in cli_args, using first available monitor");
    } else if (!matches_target_display(monitor, *cli->monitor, desktop_monitors)) {
      continue;
    }
    chosen = entity;
    chosen_monitor = &monitor;
    break;
  }
  if (!chosen) {
    log().error("No monitor found");
    if (++*failures >= kMonitorSearchFrames) {
      const std::optional<std::string> wanted =
          cli->monitor ? std::optional(cli->monitor->friendly_name) : std::nullopt;
      panic(fmt::format("No monitor found matching {}", json::debug_text(wanted)));
    }
    return;
  }
  logging::print_line(fmt::format(
      "Selected Monitor: {}", chosen_monitor->name.empty() ? "<no name>" : chosen_monitor->name));
  if (!desired->monitor) desired->monitor = *chosen;
  state->monitor_tracking_done = true;
  commands.trigger(data::SetupCameraTrigger{engine_window_on(*chosen), *chosen});
}

}  // namespace orvale::plugins::setup
