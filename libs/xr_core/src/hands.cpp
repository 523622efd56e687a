/*
 * Spawns hand trackers through the registered executor and sets which components a HandBone brings
 * with it. A queued request gets the world when the commands are applied; with no executor
 * registered, it ends in a warning and spawns nothing.
 */
#include "xr_core/hands.h"

#include "engine_scene/transform.h"
#include "engine_scene/visibility.h"
#include "log_target.h"
#include "xr_core/session_plugin.h"
#include "xr_core/spaces.h"

namespace xr_core {

void SpawnHandTracker::apply(engine::World& world) const {
  const SpawnHandTrackerCommandExecutor* registered =
      world.get_resource<SpawnHandTrackerCommandExecutor>();
  if (registered == nullptr) {
    hands_log().warn("no SpawnHandTracker executor defined, skipping handtracker creation");
    return;
  }
  // Copied first, because removing the resource invalidates `registered`.
  const HandTrackerExecutor execute = registered->execute;
  world.remove_resource<SpawnHandTrackerCommandExecutor>();
  const engine::Entity tracker = world.spawn(joints);
  if (side == HandSide::Left) {
    world.insert(tracker, XrTracker{}, LeftHand{});
  } else {
    world.insert(tracker, XrTracker{}, RightHand{});
  }
  // Carries out the parenting that the XrTracker hook deferred, so the executor sees the tracker
  // in its place.
  world.apply_deferred();
  execute(world, tracker, side);
  // The executor may have despawned the tracker.
  if (world.is_alive(tracker)) {
    world.insert(tracker, side);
    if (insert_tracker_components) insert_tracker_components(world, tracker);
  }
  // Put back even if the tracker is gone, or the next request would find no executor.
  world.insert_resource(SpawnHandTrackerCommandExecutor(execute));
}

void spawn_hand_tracker(engine::Commands& commands, SpawnHandTracker command) {
  commands.queue([command = std::move(command)](engine::World& world) { command.apply(world); });
}

void register_hand_components(engine::World& world) {
  world.register_required_component<HandBone, XrSpaceLocationFlags>();
  world.register_required_component<HandBone, XrHandBoneRadius>();
  world.register_required_component<HandBone, engine::Transform>();
  world.register_required_component<HandBone, engine::Visibility>(engine::Visibility::inherited);
  world.register_required_component<HandBone, XrTracker>();
}

}  // namespace xr_core
