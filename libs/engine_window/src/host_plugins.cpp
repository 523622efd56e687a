#include "host_plugins.h"

#include "engine_window/render_plugin.h"
#include "engine_window/ui.h"

namespace engine_window {

void add_render_and_ui(engine::App& app) {
  if (!app.is_plugin_added<RenderPlugin>()) app.add_plugins(RenderPlugin{});
  if (!app.is_plugin_added<UiPlugin>()) app.add_plugins(UiPlugin{});
}

}  // namespace engine_window
