/*
 * Wires the scene set-up into the app: two observers for the start-up triggers, the systems that
 * run each frame, and the resources DesiredMonitor and PipelinesReady that the full-screen step
 * reads.
 */
#include "plugins/setup/setup_plugin.h"

#include "data/conditions.h"
#include "plugins/setup/track_monitors.h"

namespace orvale::plugins::setup {

// Conditions are attached to single systems, not to the group. Blocked input therefore stops only
// the cursor icon's update, while the recenter hint and the window's close request are still
// handled.
void SetupPlugin::build(engine::App& app) const {
  app.init_resource<DesiredMonitor>()
      .add_observer(engine::fn<observe_setup_camera_trigger>)
      .add_observer(engine::fn<observe_initial_rendering_monitors_trigger>)
      .add_systems(
          engine::Update,
          engine::group(engine::fn<track_monitors>.run_if(engine::fn<data::should_track_monitors>),
                        engine::fn<update_cursor_icon>.run_if(
                            engine::not_(engine::fn<data::should_block_input>)),
                        engine::fn<update_recenter_overlay_visibility>,
                        engine::fn<handle_window_close>))
      .insert_resource(engine_window::PipelinesReady{})
      .add_systems(engine::Update, engine::group(engine::fn<set_full_screen_on_windows_after_delay>,
                                                 engine::fn<remove_windows_loading_state>));
}

}  // namespace orvale::plugins::setup
