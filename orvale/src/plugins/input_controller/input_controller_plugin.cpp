/*
 * Turns keyboard, mouse, pinch and remote input into movement of one target: the selected display,
 * or the camera when none is selected. Remote keys are applied first in the chain, so the systems
 * after them see those keys in the same frame. Movement reacts to held keys, while curvature,
 * calibration and display syncing react once, when their key combination becomes active. The
 * systems share `AppState::selected_display`, which decides both what moves and which panel bends.
 */
#include "plugins/input_controller/input_controller_plugin.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "data/conditions.h"
#include "data/curved_panel_mesh.h"
#include "data/remote_keyboard_input.h"
#include "data/triggers.h"
#include "logging/print_line.h"

namespace orvale::plugins::input_controller {
namespace {

using persistent_resources::InputControllerAction;

constexpr float kDisplayStep = 0.2f;         // per frame, or per wheel line
constexpr float kDisplayDragScale = 0.02f;   // scene units per pixel
constexpr float kDisplayTurnScale = 0.004f;  // radians per pixel
constexpr float kPinchScale = 1.5f;
constexpr float kPixelsPerWheelLine = 16.0f;
constexpr glm::vec3 kX{1, 0, 0};
constexpr glm::vec3 kY{0, 1, 0};
constexpr glm::vec3 kZ{0, 0, 1};

// Turned about its own axis: the rotation applied on the right.
void turn(engine::Transform& transform, glm::vec3 axis, float angle) {
  transform.rotation = transform.rotation * glm::angleAxis(angle, axis);
}

// Tests for the moment a combination becomes active, so holding the keys does not repeat the
// action. The key state is passed on as two predicates, one for held keys and one for keys that
// went down just now.
template <class Keys>
bool activated(const Keys& keys, const persistent_resources::InputController& settings,
               InputControllerAction action) {
  return persistent_resources::binding_just_activated(
      settings.key_bindings, action,
      [&](const engine::KeyboardKey& key) { return keys.pressed(key); },
      [&](const engine::KeyboardKey& key) { return keys.just_pressed(key); });
}

}  // namespace

void InputControllerPlugin::build(engine::App& app) const {
  // Builds a new condition at each call, since four systems need one of their own. While input is
  // blocked by a capture, only the remote keys still run.
  const auto unblocked = [] { return engine::not_(engine::fn<data::should_block_input>); };
  // The UI host's keys reach the keyboard state also while the menu captures a combination.
  app.add_systems(engine::Update,
                  engine::chain(engine::fn<data::apply_remote_keyboard_input>.run_if(
                                    engine::or_(engine::fn<data::ui_capture_active>, unblocked())),
                                engine::fn<run_input_controller>.run_if(unblocked()),
                                engine::fn<update_curvature>.run_if(unblocked()),
                                engine::fn<input_controller_listener>.run_if(unblocked())));
}

// Picks the target, makes a direction from the keys, applies pinch and key movement, and then the
// mouse. In camera mode the mouse can only turn the view and the function returns early;
// everything after that return concerns the selected display.
void run_input_controller(engine::Res<engine::Time> time, MouseKeyboardInput input,
                          engine::Res<InputControllerResource> settings,
                          engine::Res<data::RemoteCameraInput> remote,
                          engine::ResMut<data::AppState> state,
                          engine::ResMut<data::GlassStateRuntime> runtime,
                          ControllableEntities entities) {
  const persistent_resources::InputController& controller = settings->get();
  if (!state->camera) return;
  const auto camera = entities.cameras.get(*state->camera);
  if (!camera) return;
  // Copied before anything is turned, because in camera mode `transform` is the camera's own
  // transform.
  const glm::quat camera_rotation = std::get<0>(*camera).rotation;
  const glm::vec3 camera_back = camera_rotation * kZ;

  const bool display_mode = state->selected_display.has_value();
  // The second arm is an empty value of the type `get` returns, so that both arms have one type.
  auto display = display_mode ? entities.displays.get(*state->selected_display)
                              : decltype(entities.displays.get(engine::Entity{})){};
  // A selected display that cannot be found stops the input altogether; it does not fall back to
  // moving the camera.
  if (display_mode && !display) return;
  engine::Transform& transform = display_mode ? std::get<0>(*display) : std::get<0>(*camera);
  data::InputControllableEntity& controllable =
      display_mode ? std::get<1>(*display) : std::get<1>(*camera);

  const auto pressed = [&](const engine::KeyboardKey& key) { return input.keys->pressed(key); };
  const auto axes = persistent_resources::keys_to_move_axes(controller.key_bindings, pressed);
  const glm::vec3 keys_direction{axes[0], axes[1], axes[2]};
  const bool move_grab = display_mode && input.buttons->pressed(controller.mouse_key_grab_to_move);
  const bool rotate_grab =
      display_mode && input.buttons->pressed(controller.mouse_key_grab_to_rotate);
  glm::vec3 v = keys_direction;
  if (!display_mode) {
    // The last remote movement stays stored after the sender stops, so it counts only up to
    // `kRemoteMovementLifetime` after it was received.
    if (time->elapsed_secs() - remote->received_at <= kRemoteMovementLifetime)
      v += remote->movement;
    if (glm::dot(v, v) > 1.0f) v = glm::normalize(v);
  }
  // Opposite keys can cancel out to zero. The branch below depends on this test, as normalizing a
  // zero vector would give NaN.
  const bool moving = v != glm::vec3(0.0f);

  if (moving) {
    const bool run = persistent_resources::action_held(controller.key_bindings,
                                                       InputControllerAction::Run, pressed);
    controllable.velocity =
        glm::normalize(v) * (run ? controller.run_speed : controller.walk_speed);
  } else {
    // Damping is applied per frame, not per second: at 0.1 a speed of 2 becomes 1.8, then 1.62.
    // The clamp keeps the factor between 0 and 1, so the velocity can neither grow nor change
    // sign.
    controllable.velocity *= 1.0f - std::clamp(controllable.damping, 0.0f, 1.0f);
    // The squared length is compared, so this is a speed below 0.001. Scaling alone might never
    // reach exact zero.
    if (glm::dot(controllable.velocity, controllable.velocity) < 1e-6f)
      controllable.velocity = glm::vec3(0.0f);
  }

  // A pinch delta of 0.1 shifts the target by 0.15 against `camera_back`. This applies to the
  // camera and to a display alike.
  for (const engine::PinchGesture& pinch : input.pinches.read())
    transform.translation += camera_back * (-kPinchScale * pinch.delta);

  // The three cases exclude one another. While the rotate button is held the keys turn the display
  // and do not move it, and a depth key takes precedence over sideways and vertical movement.
  if (rotate_grab) {
    const float sensitivity = controller.rotation_sensitivity;
    if (v.x != 0.0f) turn(transform, kY, -sensitivity * v.x);
    if (v.z != 0.0f) turn(transform, kX, -sensitivity * v.z);
    if (v.y != 0.0f) turn(transform, kZ, -sensitivity * v.y);
  } else if (display_mode && v.z != 0.0f) {
    // A fixed step per frame along the camera's axis, whatever way the display itself faces;
    // neither walking speed nor frame time enters into it.
    transform.translation += camera_back * kDisplayStep * v.z;
  } else if (moving) {
    const float dt = time->delta_secs();
    const glm::quat q = transform.rotation;
    // Sideways and depth movement follow the target's own rotation, but vertical movement follows
    // the world's Y axis, so looking up or down does not tilt it. At speed 2 and a frame of 0.016
    // s the step is 0.032 units.
    transform.translation += q * kX * controllable.velocity.x * dt +
                             kY * controllable.velocity.y * dt -
                             q * kZ * controllable.velocity.z * dt;
    if (!display_mode) {
      // The tracked position and the camera translation are stored as a pair from the same moment,
      // so both must be updated together. Without a tracked position the origin is zero.
      runtime->six_dof_origin = runtime->six_dof_position.value_or(glm::vec3(0.0f));
      runtime->six_dof_base_translation = transform.translation;
    }
  }

  const glm::vec2 moved = input.motion->delta;
  const bool mouse_moved = moved.x != 0.0f || moved.y != 0.0f;
  if (!display_mode) {
    if (mouse_moved && input.buttons->pressed(controller.mouse_key_grab_to_move)) {
      const float s = controller.sensitivity / 180.0f;
      // Yaw multiplies from the left, about the world's Y axis, and pitch from the right, about
      // the camera's own X axis. Swapping them would let the horizon tilt as the mouse moves. With
      // a sensitivity of 18, ten pixels turn the view by 1 radian.
      transform.rotation =
          glm::angleAxis(-moved.x * s, kY) * transform.rotation * glm::angleAxis(-moved.y * s, kX);
      // The new rotation is stored along with the IMU orientation at which it was set; one without
      // the other would not describe the same moment.
      runtime->recenter_orientation = runtime->last_imu_orientation;
      runtime->view_rotation = transform.rotation;
    }
    return;
  }

  // `transform` still refers to the display for the rest of this call, so a wheel movement in the
  // same frame reaches it.
  if (input.buttons->just_released(engine::MouseButton::Left) ||
      input.buttons->just_released(engine::MouseButton::Right))
    state->selected_display.reset();
  // Uses the camera's right and up axes, so the display follows the pointer even when it is
  // turned. Y is subtracted because mouse deltas grow downwards.
  if (move_grab && mouse_moved) {
    transform.translation += camera_rotation * kX * kDisplayDragScale * moved.x -
                             camera_rotation * kY * kDisplayDragScale * moved.y;
  }
  if (rotate_grab && mouse_moved) {
    // Only the larger component turns the display, which keeps a slightly slanted drag on one
    // axis. Equal components, such as (3, 3), count as vertical and turn it by 0.012 radians about
    // X.
    if (std::abs(moved.x) > std::abs(moved.y)) {
      turn(transform, kY, -kDisplayTurnScale * moved.x);
    } else {
      turn(transform, kX, kDisplayTurnScale * moved.y);
    }
  }
  float lines = input.wheel->delta.y;
  // Brings pixel deltas to lines, so both kinds of wheel share one step: 32 pixels are 2 lines and
  // move the display 0.4 units.
  if (input.wheel->unit == engine::MouseScrollUnit::pixel) lines /= kPixelsPerWheelLine;
  if (lines != 0.0f) transform.translation += camera_back * kDisplayStep * lines;
}

// Basic mode has one curvature for the whole grid and asks for a new layout; otherwise only the
// selected panel changes and its mesh is rebuilt here.
void update_curvature(engine::Res<engine::ButtonInput<engine::KeyboardKey>> keys,
                      engine::Res<InputControllerResource> settings, engine::Res<OrvaleArgs> args,
                      engine::Res<data::AppState> state,
                      engine::ResMut<data::BasicModeCurvature> basic_curvature,
                      engine::Query<data::VideoRendererInfo&> panels,
                      engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                      engine::Commands commands) {
  const persistent_resources::InputController& controller = settings->get();
  const bool increase = activated(*keys, controller, InputControllerAction::CurvatureIncrease);
  const bool decrease = activated(*keys, controller, InputControllerAction::CurvatureDecrease);
  using data::CurvatureStep;
  if (args->basic_mode) {
    if (!increase && !decrease) return;
    // If both actions fire in one frame, increase wins.
    basic_curvature->value = data::step_curvature(
        basic_curvature->value, increase ? CurvatureStep::increase : CurvatureStep::decrease);
    commands.trigger(data::RelayoutBasicModeGridTrigger{});
    return;
  }
  if (!state->selected_display) return;
  const auto panel = panels.get(*state->selected_display);
  if (!panel) return;
  data::VideoRendererInfo& info = *panel;
  engine::Mesh* mesh = meshes->get_mut(info.mesh);
  // Leaving before the curvature is touched keeps the stored value in step with the mesh.
  if (mesh == nullptr) return;
  // Unlike in basic mode, both steps are applied when both fire, increase first. The mesh is
  // overwritten in place, so its handle stays valid.
  for (const auto& [asked, step] : {std::pair{increase, CurvatureStep::increase},
                                    std::pair{decrease, CurvatureStep::decrease}}) {
    if (!asked) continue;
    info.curvature = data::step_curvature(info.curvature, step);
    *mesh = data::build_curved_panel_mesh(info.panel_size.x, info.panel_size.y, info.curvature);
  }
}

// The two actions are tested independently, so both can start in the same frame. Calibration is
// sent as a message, syncing as a trigger.
void input_controller_listener(engine::Res<engine::ButtonInput<engine::KeyboardKey>> keys,
                               engine::Res<InputControllerResource> settings,
                               engine::MessageWriter<common_kvo::FusionCommand> fusion,
                               engine::Commands commands) {
  const persistent_resources::InputController& controller = settings->get();
  if (activated(*keys, controller, InputControllerAction::StartCalibration)) {
    logging::print_line("Starting calibration");
    fusion.write(common_kvo::fusion_command::StartCalibration{});
  }
  if (activated(*keys, controller, InputControllerAction::SyncDisplaysPositions)) {
    logging::print_line("Syncing displays positions");
    commands.trigger(data::SyncDisplayPositionsTrigger{});
  }
}

}  // namespace orvale::plugins::input_controller
