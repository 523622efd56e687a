#pragma once

// The XR runtime's plugins, which extend the game engine's default set for OpenXR.

#include <vector>

#include "data/plugin_steps.h"

namespace orvale {

std::vector<PluginStep> xr_plugin_steps();

}  // namespace orvale
