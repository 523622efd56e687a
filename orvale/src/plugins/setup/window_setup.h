#pragma once

// The engine's window: the primary window entity "Orvale", spawned at start-up, and its close
// request, which ends the application (the window runner itself never exits on a close).

#include "engine/engine.h"
#include "engine_scene/scene.h"

namespace orvale::plugins::setup {

struct WindowSetupPlugin {
  void build(engine::App& app) const;
};

// Startup: spawns the primary window entity.
void open_engine_window(engine::Commands commands);

// Update: one success exit message when closing the engine's window was requested.
void handle_window_close(engine::MessageReader<engine::WindowCloseRequested> requests,
                         engine::MessageWriter<engine::AppExit> exits);

}  // namespace orvale::plugins::setup
