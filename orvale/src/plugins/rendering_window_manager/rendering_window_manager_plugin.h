#pragma once

// The display panels in the scene: their activation and deactivation, and the viewport fit's
// memory.

#include "engine/app.h"

namespace orvale::plugins::rendering_window_manager {

struct RenderingWindowManagerPlugin {
  void build(engine::App& app) const;
};

}  // namespace orvale::plugins::rendering_window_manager
