#pragma once

// The running handle action, every frame while the trigger stays down: the panel follows the
// controller (move), turns with the wrist (rotate) or bends with the beam along the bar
// (curvature); the thumbstick pushes, pulls and turns it further.

#include <optional>
#include <tuple>

#include <glm/vec2.hpp>

#include "data/video_renderer_info.h"
#include "engine/engine.h"
#include "engine_scene/mesh.h"
#include "engine_scene/transform.h"
#include "openxr_binding/session_systems.h"
#include "plugins/openxr_controller/controller_pointers.h"
#include "plugins/openxr_controller/interaction_state.h"
#include "plugins/openxr_controller/openxr_controller_plugin.h"
#include "plugins/openxr_controller/window_control_handles.h"

namespace orvale::plugins::openxr_controller {

using PointerQuery = engine::Query<const engine::GlobalTransform&, const XrControllerPointer&>;
using HandleWorldQuery =
    engine::Query<const engine::GlobalTransform&, engine::With<WindowControlHandle>>;
using PanelTransformQuery = engine::Query<engine::Transform&, engine::With<data::GpuVideoRenderer>>;
using PanelInfoQuery = engine::Query<data::VideoRendererInfo&>;

// Per axis the right stick's value beyond 0.15, else the left's, else 0.
glm::vec2 handle_stick(glm::vec2 right, glm::vec2 left);

// Sets a panel's curvature and, when the store holds its mesh, rebuilds that mesh.
void apply_curvature(data::VideoRendererInfo& info, float curvature,
                     engine::Assets<engine::Mesh>& meshes);

// One frame of the running action with the stick already chosen. A pointer pose that is not
// finite leaves everything as it was.
void advance_active_handle(glm::vec2 stick, float delta_secs, XrControllerInteractionState& state,
                           const PointerQuery& pointers, const HandleWorldQuery& handles,
                           PanelTransformQuery& panel_transforms, PanelInfoQuery& panel_infos,
                           engine::Assets<engine::Mesh>& meshes);

// The thumbsticks that push and turn a handled panel, and the frame's time.
struct HandleStickReadings {
  std::optional<engine::Res<OpenXrControllerActions>> actions;
  std::optional<engine::Res<openxr_binding::OxrSession>> session;
  engine::Res<engine::Time> time;
  using Params = std::tuple<decltype(actions), decltype(session), decltype(time)>;
};

void update_active_handle_transform(HandleStickReadings readings,
                                    engine::ResMut<XrControllerInteractionState> state,
                                    PointerQuery pointers, HandleWorldQuery handles,
                                    PanelTransformQuery panel_transforms,
                                    PanelInfoQuery panel_infos,
                                    engine::ResMut<engine::Assets<engine::Mesh>> meshes);

}  // namespace orvale::plugins::openxr_controller
