/*
 * Registers the components that an entity gains along with XrSpace or XrVelocity, so that spawning
 * either one alone suffices; a component given in the spawn itself is kept.
 */
#include "xr_core/spaces.h"

#include "engine_scene/transform.h"
#include "engine_scene/visibility.h"
#include "xr_core/session_plugin.h"

namespace xr_core {

void register_space_components(engine::World& world) {
  world.register_required_component<XrSpace, XrSpaceLocationFlags>();
  world.register_required_component<XrSpace, engine::Transform>();
  world.register_required_component<XrSpace, engine::Visibility>(engine::Visibility::inherited);
  world.register_required_component<XrSpace, XrTracker>();
  world.register_required_component<XrVelocity, XrSpaceVelocityFlags>();
}

}  // namespace xr_core
