#pragma once

// The display panels in the scene: their activation and deactivation, the set-ups and layouts
// that arrange them, the desktop that follows them, the camera over them, and with native head
// tracking the fit of the panels to the engine window.

#include "common_kvo/cli_args.h"
#include "engine/app.h"

namespace orvale::plugins::rendering_window_manager {

struct RenderingWindowManagerPlugin {
  common_kvo::CliArgs cli;  // the start-up record: whether the fit follows the window

  void build(engine::App& app) const;
  // Takes the field of view the panels start with from the loaded settings.
  void finish(engine::App& app) const;
};

}  // namespace orvale::plugins::rendering_window_manager
