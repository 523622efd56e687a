/*
 * Carries traffic both ways between the world and the bridge. Commands go out first: glass
 * settings enter the gate, others are sent directly, and then at most one due setting is released.
 * The bridge's events are drained next: head poses move the cameras right here, and the rest are
 * written to the queue that glass_state_loader reads.
 */
#include <variant>

#include "ar_driver_utils/euler_yxz.h"
#include "data/triggers.h"
#include "json/debug_text.h"
#include "logging/log_target.h"
#include "logging/print_line.h"
#include "plugins/glasses_manager/glasses_manager_plugin.h"

namespace orvale::plugins::glasses_manager {
namespace {

namespace fusion_command = common_kvo::fusion_command;
namespace fusion_event = common_kvo::fusion_event;

// The head's turn since the recenter, mapped through the glasses' adjustments, after the view
// the recenter chose.
glm::quat camera_rotation(const data::GlassStateRuntime& runtime,
                          const common_kvo::GlassStatePersistent& state, const glm::quat& head) {
  // The conjugate of a unit quaternion is its inverse, so a head still at the recenter orientation
  // gives no relative turn.
  const glm::quat relative = glm::conjugate(runtime.recenter_orientation) * head;
  const ar_driver_utils::YawPitchRoll mapped =
      common_kvo::axis_sensitivity_by_pairs(state, ar_driver_utils::euler_yxz(relative));
  return runtime.view_rotation * ar_driver_utils::quat_from_euler_yxz(mapped);
}

// The first position only records the origin and the camera's base; movement starts with the
// second. With a sensitivity of 2, x positions of 0.5 and then 0.6 scale to 1.0 and 1.2, so the
// camera stands 0.2 from its base, in the direction turned by view_rotation.
void follow_position(data::GlassStateRuntime& runtime,
                     const common_kvo::GlassStatePersistent& state, const glm::vec3& position,
                     engine::Transform& camera, engine::Commands& commands) {
  const glm::vec3 scaled = position * state.six_dof_sensitivity;
  if (!runtime.six_dof_position) {
    logging::log_target("orvale::plugins::glasses_manager").info("Starting 6dof tracking");
    runtime.six_dof_position = scaled;
    runtime.six_dof_origin = scaled;
    runtime.six_dof_base_translation = camera.translation;
    commands.trigger(data::ShowPopupTrigger{"6dof tracking activated"});
    return;
  }
  runtime.six_dof_position = scaled;
  camera.translation =
      runtime.six_dof_base_translation + runtime.view_rotation * (scaled - runtime.six_dof_origin);
}

}  // namespace

void glasses_event_system(engine::ResMut<ar_bridge::ArBridge> bridge,
                          engine::Res<engine::Time> time,
                          engine::MessageReader<common_kvo::FusionCommand> commands,
                          engine::ResMut<data::GlassSettingApplyGate> gate,
                          engine::MessageWriter<common_kvo::FusionEvent> events,
                          HeadPoseTargets head) {
  const double now = time->elapsed_secs_f64();
  for (const common_kvo::FusionCommand& command : commands.read()) {
    if (const auto* apply = std::get_if<fusion_command::ApplyGlassSetting>(&command)) {
      // Not sent here: a setting leaves through the gate's release below.
      gate->queue_apply(apply->setting, now);
      continue;
    }
    logging::print_line("Sending fusion command: " + json::debug_text(command));
    ar_bridge::send_fusion_command(*bridge, command);
  }
  // Taken after the queueing, so the gate already knows this step's settings when asked.
  if (auto setting = gate->take_due_apply(now))
    data::send_released_setting(*gate, *bridge, *setting);

  // Every pending event every step: a full channel would hold the bridge thread, and the commands
  // and the shutdown behind it.
  while (auto event = bridge->event_receiver().try_recv()) {
    const auto* update = std::get_if<fusion_event::UpdateImu>(&*event);
    // Poses are used or dropped here and do not enter the event queue.
    if (!update) {
      events.write(std::move(*event));
      continue;
    }
    // Tested after receiving, so poses without glasses state still leave the channel.
    if (!head.glass_state) continue;
    const common_kvo::GlassStatePersistent& state = (*head.glass_state)->get();
    // Pausing 3-DoF holds the position too and leaves last_imu_orientation at its last unpaused
    // value, while pause_6dof below holds only the position and lets the rotation go on.
    if (state.pause_3dof) continue;
    head.runtime->last_imu_orientation = update->orientation;
    for (engine::Transform& camera : head.cameras) {
      camera.rotation = camera_rotation(*head.runtime, state, update->orientation);
      if (update->position && !state.pause_6dof)
        follow_position(*head.runtime, state, *update->position, camera, head.scene_commands);
    }
  }
}

}  // namespace orvale::plugins::glasses_manager
