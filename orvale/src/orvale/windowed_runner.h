#pragma once

// The runner of the windowed application until the game engine has its own: it opens the
// engine's window on a Vulkan renderer, and each frame polls the window's events, runs the
// app's update and draws, until an AppExit. A close request of the window asks for the exit.

#include "engine/app.h"
#include "orvale/graphics_settings.h"

namespace orvale {

struct WindowedRunner {
  GraphicsSettings graphics;

  // An error exit when the window cannot be opened.
  engine::AppExit operator()(engine::App& app) const;
};

}  // namespace orvale
