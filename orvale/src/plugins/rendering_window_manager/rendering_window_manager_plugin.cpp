#include "plugins/rendering_window_manager/rendering_window_manager_plugin.h"

#include "plugins/rendering_window_manager/display_panels.h"

namespace orvale::plugins::rendering_window_manager {

void RenderingWindowManagerPlugin::build(engine::App& app) const {
  app.init_resource<NativeViewportFitTracker>()
      .add_observer(engine::fn<observe_activate_monitor>)
      .add_observer(engine::fn<observe_deactivate_monitor>);
}

}  // namespace orvale::plugins::rendering_window_manager
