#pragma once

// The controllers as the desktop's pointing device: the active pointer's beam moves the system
// cursor over the panel it hits, the trigger is the left button, the secondary button and the
// grips right-click, the stick scrolls over a panel and moves the wearer elsewhere; the physical
// mouse takes the cursor back by moving. Over a window control handle the beam lights the part it
// hovers and the trigger starts that part's action instead of clicking.

#include <optional>
#include <tuple>

#include "data/desktop.h"
#include "data/ui_state.h"
#include "data/video_renderer_info.h"
#include "engine/engine.h"
#include "openxr_binding/render_plugin.h"
#include "openxr_binding/session_systems.h"
#include "plugins/openxr_controller/controller_pointers.h"
#include "plugins/openxr_controller/interaction_state.h"
#include "plugins/openxr_controller/openxr_controller_plugin.h"
#include "plugins/openxr_controller/window_control_handles.h"
#include "xr_core/session_plugin.h"

namespace orvale::plugins::openxr_controller {

inline constexpr float kPressed = 0.55f;

using PointerQuery = engine::Query<const engine::GlobalTransform&, const XrControllerPointer&>;
using PanelQuery = engine::Query<engine::Entity, const engine::GlobalTransform&,
                                 data::VideoRendererInfo&, engine::With<data::GpuVideoRenderer>>;
using PanelPlaceQuery =
    engine::Query<const engine::Transform&, engine::With<data::GpuVideoRenderer>>;
using HandleQuery =
    engine::Query<engine::Entity, const engine::GlobalTransform&, const WindowControlHandle&,
                  engine::Without<data::GpuVideoRenderer>>;
using HandleElementQuery = engine::Query<const HandleVisualElement&, const engine::Parent&,
                                         engine::MeshMaterial3d<engine::StandardMaterial>&>;
using TrackingRootQuery =
    engine::Query<engine::Transform&, engine::With<xr_core::XrTrackingRoot>,
                  engine::Without<data::GpuVideoRenderer>, engine::Without<XrControllerPointer>>;

// What the controllers and the head report this frame.
struct ControllerReadings {
  std::optional<engine::Res<OpenXrControllerActions>> actions;
  engine::Res<openxr_binding::OxrSession> session;
  engine::Res<engine::Time> time;
  std::optional<engine::Res<openxr_binding::OxrViews>> views;
  using Params = std::tuple<decltype(actions), decltype(session), decltype(time), decltype(views)>;
};

// The entities the beams point at and move.
struct ControllerScene {
  PointerQuery pointers;
  PanelQuery panels;
  PanelPlaceQuery panel_places;
  HandleQuery handles;
  HandleElementQuery elements;
  TrackingRootQuery roots;
  using Params = std::tuple<decltype(pointers), decltype(panels), decltype(panel_places),
                            decltype(handles), decltype(elements), decltype(roots)>;
};

void update_controller_interactions(ControllerReadings readings,
                                    std::optional<engine::Res<data::Desktop>> desktop,
                                    engine::ResMut<XrControllerInteractionState> state_res,
                                    std::optional<engine::ResMut<data::UiState>> ui,
                                    engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                                    ControllerScene scene);

// A left button the controller holds goes up: the session stops running, or the app exits.
void release_held_left_button(engine::ResMut<XrControllerInteractionState> state);

}  // namespace orvale::plugins::openxr_controller
