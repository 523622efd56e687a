/*
 * Registers the observers that arrange the display panels, creates the two resources they work
 * with, and seeds the laid-out field of view from the settings. Arranging is driven by triggers;
 * the one per-frame system is added only for native head tracking. build has to run before finish,
 * because finish writes into a resource that build creates.
 */
#include "plugins/rendering_window_manager/rendering_window_manager_plugin.h"

#include "plugins/rendering_window_manager/camera_view.h"
#include "plugins/rendering_window_manager/display_page.h"
#include "plugins/rendering_window_manager/display_panels.h"
#include "plugins/rendering_window_manager/display_sync.h"
#include "plugins/rendering_window_manager/panel_setups.h"
#include "plugins/rendering_window_manager/viewport_fit.h"

namespace orvale::plugins::rendering_window_manager {

void RenderingWindowManagerPlugin::build(engine::App& app) const {
  app.init_resource<NativeViewportFitTracker>()
      .init_resource<LaidOutFov>()
      .add_observer(engine::fn<observe_activate_monitor>)
      .add_observer(engine::fn<observe_deactivate_monitor>)
      .add_observer(engine::fn<observe_sync_display_positions_trigger>)
      .add_observer(engine::fn<observe_fit_displays_to_viewport_trigger>)
      .add_observer(engine::fn<observe_activate_fixed_display_setup_trigger>)
      .add_observer(engine::fn<observe_relayout_basic_mode_grid_trigger>)
      .add_observer(engine::fn<observe_activate_orvale_display_setup_trigger>)
      .add_observer(engine::fn<observe_reset_displays_trigger>)
      .add_observer(engine::fn<observe_zoom_out_camera_trigger>)
      .add_observer(engine::fn<observe_update_camera_fov_trigger>);
  // Without this flag nothing added here watches the window, so a fit happens only when its
  // trigger is sent.
  if (cli.use_native_3dof)
    app.add_systems(engine::Update, engine::fn<refit_native_viewport_on_window_change>);
}

void RenderingWindowManagerPlugin::finish(engine::App& app) const {
  controller_ui::give_menu_display_page(app);
  const auto* settings = app.world().get_resource<AppSettingsResource>();
  // The settings resource may be absent or not loaded; LaidOutFov then keeps the value it was
  // initialised with.
  if (settings == nullptr || !settings->is_loaded()) return;
  app.world().resource_mut<LaidOutFov>().degrees = settings->get().camera_fov_angle;
}

}  // namespace orvale::plugins::rendering_window_manager
