/*
 * Registers the window messages and, if a primary window is configured, spawns its entity with a
 * cursor icon.
 */
#include "engine_scene/window.h"

#include "engine/app.h"

namespace engine {

void WindowPlugin::build(App& app) const {
  app.add_message<WindowCloseRequested>()
      .add_message<WindowResized>()
      .add_message<WindowMoved>()
      .add_message<WindowScaleFactorChanged>();
  if (primary_window) app.world().spawn(*primary_window, PrimaryWindow{}, CursorIcon{});
}

}  // namespace engine
