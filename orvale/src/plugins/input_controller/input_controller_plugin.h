#pragma once

// Keyboard and mouse manipulation of the camera and the selected panel: one chain in Update,
// skipped while the in-engine UI holds the input. Its head applies the UI host's keys, so the
// systems after it see them in the same frame.

#include "engine/app.h"

namespace orvale::plugins::input_controller {

struct InputControllerPlugin {
  void build(engine::App& app) const;
};

}  // namespace orvale::plugins::input_controller
