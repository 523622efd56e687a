#pragma once

// The windowed application: the one that shows the display panels in the glasses.

#include <optional>
#include <vector>

#include "common_kvo/cli_args.h"
#include "data/device_options.h"
#include "data/plugin_steps.h"
#include "data/start_options.h"
#include "engine/app.h"
#include "engine_window/window_runner.h"
#include "orvale/graphics_settings.h"
#include "plugins/openxr/xr_plugin_steps.h"

namespace orvale {

// The engine's device kind: the command line's, else the start-up record's. A record without a
// kind takes the engine's; a record with another kind keeps its own.
std::optional<ArDeviceType> settle_device_kind(std::optional<ArDeviceType> from_command_line,
                                               common_kvo::CliArgs& cli);

bool is_openxr(const std::optional<ArDeviceType>& kind);

// The engine's own plugins, in the order they are added; those that keep a copy of the start-up
// record get `cli`.
std::vector<PluginStep> orvale_plugin_steps(const OrvaleArgs& args, bool openxr,
                                            const common_kvo::CliArgs& cli = {});

// The game engine's scene plugins with the windowed runner, and the engine's window; with OpenXR
// the runtime's frame wait paces the frames.
void add_default_plugins(engine::App& app, const GraphicsSettings& graphics, bool openxr = false);

// The windowed runner's window host, as add_default_plugins sets it.
engine_window::WindowHostOptions orvale_window_host_options(engine::App& app, bool openxr);

// The application's resources and plugins, ready for its runner.
void add_orvale_app(engine::App& app, const OrvaleArgs& args, std::optional<ArDeviceType> kind,
                    std::optional<GlassesConfig> config);

// Builds the application and runs it until it ends.
engine::AppExit build_orvale_app(const OrvaleArgs& args, std::optional<ArDeviceType> kind,
                                 std::optional<GlassesConfig> config);

}  // namespace orvale
