#pragma once

// The server mode: no scene, only the head pose forwarded to other programs.

#include <optional>
#include <vector>

#include "data/device_options.h"
#include "data/plugin_steps.h"
#include "data/start_options.h"
#include "engine/app.h"

namespace orvale::ar_server {

// The plugins of the headless application, in the order they are added.
std::vector<PluginStep> server_plugin_steps(const OrvaleArgs& args, const ServerCommand& command);

// Checks that glasses are connected (not for a remote source), starts the tracking bridge and
// runs the headless application until it ends. Without glasses it prints "No glasses connected"
// and ends at once.
engine::AppExit run_ar_server(const OrvaleArgs& args, const ServerCommand& command,
                              std::optional<ArDeviceType> kind,
                              std::optional<GlassesConfig> config);

}  // namespace orvale::ar_server
