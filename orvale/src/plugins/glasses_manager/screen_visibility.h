#pragma once

// Whether any display panel is in view, and so whether the recenter hint shows.

#include "data/app_state.h"
#include "data/video_renderer_info.h"
#include "engine/engine.h"
#include "engine_scene/visibility.h"
#include "persistent_resources/app_settings.h"
#include "persistent_resources/persistent.h"

namespace orvale::plugins::glasses_manager {

// Every frame: `panels_in_view` when a panel's view visibility is set; `show_recenter_hint` when
// panels exist, none is in view and the settings ask for the hint.
void track_screen_visibility(
    engine::Query<const engine::ViewVisibility&, engine::With<data::GpuVideoRenderer>> panels,
    engine::ResMut<data::AppState> app_state,
    engine::Res<persistent_resources::Persistent<persistent_resources::AppSettings>> settings);

}  // namespace orvale::plugins::glasses_manager
