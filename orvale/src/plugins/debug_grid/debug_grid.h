#pragma once

// The ground grid of `--show-debug-grid`, a development aid.

#include "engine/engine.h"
#include "engine_scene/scene.h"

namespace orvale::plugins::debug_grid {

engine::InfiniteGrid debug_grid_settings();

// Startup: spawns the one grid entity.
void show_infinite_grid(engine::Commands commands);

}  // namespace orvale::plugins::debug_grid
