/*
 * Goes through the panels once per run and writes both results anew, so neither keeps a value from
 * an earlier run.
 */
#include "plugins/glasses_manager/screen_visibility.h"

namespace orvale::plugins::glasses_manager {

void track_screen_visibility(
    engine::Query<const engine::ViewVisibility&, engine::With<data::GpuVideoRenderer>> panels,
    engine::ResMut<data::AppState> app_state,
    engine::Res<persistent_resources::Persistent<persistent_resources::AppSettings>> settings) {
  bool any_panel = false;
  bool any_in_view = false;
  for (const engine::ViewVisibility& visibility : panels) {
    any_panel = true;
    any_in_view = any_in_view || visibility.visible;
  }
  app_state->panels_in_view = any_in_view;
  // Without the panel test an empty scene could show the hint, since nothing is in view there
  // either.
  app_state->show_recenter_hint =
      any_panel && !any_in_view && settings->get().should_show_recenter_hint;
}

}  // namespace orvale::plugins::glasses_manager
