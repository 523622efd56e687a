#pragma once

// A pointer with a laser beam on each controller's aim pose, one pair per session.

#include <optional>

#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "openxr_binding/instance.h"
#include "openxr_binding/session_systems.h"
#include "plugins/openxr_controller/openxr_controller_plugin.h"
#include "xr_core/spaces.h"

namespace orvale::plugins::openxr_controller {

struct XrControllerPointer {
  bool is_left = false;
};
// The beam under a pointer.
struct XrLaserBeam {};

// The aim spaces of the new session and the two pointers on them; a refused space stops the
// engine.
void spawn_controller_pointers(std::optional<engine::Res<OpenXrControllerActions>> actions,
                               engine::Res<openxr_binding::OxrSession> session,
                               engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                               engine::ResMut<engine::Assets<engine::StandardMaterial>> materials,
                               engine::Commands commands);
// The pointers of a session that ends, their spaces destroyed while it still lives: a new
// session spawns its own.
void despawn_controller_pointers(
    engine::Commands commands, engine::Res<openxr_binding::OxrInstance> instance,
    engine::Query<engine::Entity, const xr_core::XrSpace&, engine::With<XrControllerPointer>>
        pointers);

}  // namespace orvale::plugins::openxr_controller
