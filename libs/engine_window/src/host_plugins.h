#pragma once

#include "engine/app.h"

namespace engine_window {

// The render world and the UI pass, each unless the app has it already.
void add_render_and_ui(engine::App& app);

}  // namespace engine_window
