#pragma once

// The choice of the monitor the engine's window opens on, among the window runner's monitors.

#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>

#include "common_kvo/cli_args.h"
#include "data/app_state.h"
#include "data/desktop.h"
#include "data/start_options.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "plugins/setup/setup_components.h"

namespace orvale::plugins::setup {

// Physical position over the scale factor (1 when not above 0), halves away from zero.
glm::ivec2 logical_position(const engine::Monitor& monitor);

// Whether the monitor is the one asked for: by name (byte for byte, name or friendly name), by
// logical position, or by the desktop's monitor at its logical position having the asked id.
// Logs the rule that matched.
bool matches_target_display(const engine::Monitor& monitor,
                            const common_kvo::RenderingWindow& wanted,
                            desktop::MonitorSource* desktop_monitors);

// The engine's window on the chosen monitor: "TarnXR Orvale", centred, windowed, not
// resizable, always on top.
engine::Window engine_window_on(engine::Entity monitor);

inline constexpr std::uint32_t kMonitorSearchFrames = 50;

// Update, until the monitor is settled: fires SetupCameraTrigger once. The 50th frame without a
// match ends the engine with "No monitor found matching <friendly name>".
void track_monitors(engine::Res<common_kvo::CliArgs> cli, engine::Res<OrvaleArgs> args,
                    engine::Query<engine::Entity, const engine::Monitor&> monitors,
                    std::optional<engine::Res<data::Desktop>> desktop,
                    engine::ResMut<data::AppState> state, engine::ResMut<DesiredMonitor> desired,
                    engine::Commands commands, engine::Local<std::uint32_t> failures);

}  // namespace orvale::plugins::setup
