#pragma once

// Keyboard and mouse manipulation of the camera and the selected panel: one chain in Update,
// skipped while the in-engine UI holds the input. Its head applies the UI host's keys, so the
// systems after it see them in the same frame. With no panel selected the keys walk the camera
// and the move grab turns it; with one selected they push, pull and turn the panel.

#include <tuple>

#include "common_kvo/fusion.h"
#include "data/app_state.h"
#include "data/basic_mode.h"
#include "data/glass_state_runtime.h"
#include "data/input_controllable.h"
#include "data/remote_camera_input.h"
#include "data/start_options.h"
#include "data/video_renderer_info.h"
#include "engine/app.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "persistent_resources/input_controller.h"
#include "persistent_resources/persistent.h"

namespace orvale::plugins::input_controller {

using InputControllerResource =
    persistent_resources::Persistent<persistent_resources::InputController>;

// A UI-host movement is used this long after it came, in seconds.
inline constexpr float kRemoteMovementLifetime = 0.15f;

struct InputControllerPlugin {
  void build(engine::App& app) const;
};

// This frame's mouse, keyboard and pinches.
struct MouseKeyboardInput {
  engine::Res<engine::AccumulatedMouseMotion> motion;
  engine::Res<engine::ButtonInput<engine::MouseButton>> buttons;
  engine::Res<engine::AccumulatedMouseScroll> wheel;
  engine::Res<engine::ButtonInput<engine::KeyboardKey>> keys;
  engine::MessageReader<engine::PinchGesture> pinches;
  using Params = std::tuple<decltype(motion), decltype(buttons), decltype(wheel), decltype(keys),
                            decltype(pinches)>;
};

// The cameras and the panels the keys and the mouse move.
struct ControllableEntities {
  engine::Query<engine::Transform&, data::InputControllableEntity&, engine::With<engine::Camera>>
      cameras;
  engine::Query<engine::Transform&, data::InputControllableEntity&, engine::Without<engine::Camera>>
      displays;
  using Params = std::tuple<decltype(cameras), decltype(displays)>;
};

void run_input_controller(engine::Res<engine::Time> time, MouseKeyboardInput input,
                          engine::Res<InputControllerResource> settings,
                          engine::Res<data::RemoteCameraInput> remote,
                          engine::ResMut<data::AppState> state,
                          engine::ResMut<data::GlassStateRuntime> runtime,
                          ControllableEntities entities);

// The curvature of the basic-mode grid, or of the selected panel, a tenth up or down.
void update_curvature(engine::Res<engine::ButtonInput<engine::KeyboardKey>> keys,
                      engine::Res<InputControllerResource> settings, engine::Res<OrvaleArgs> args,
                      engine::Res<data::AppState> state,
                      engine::ResMut<data::BasicModeCurvature> basic_curvature,
                      engine::Query<data::VideoRendererInfo&> panels,
                      engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                      engine::Commands commands);

// Calibration and the syncing of the display positions from their key bindings.
void input_controller_listener(engine::Res<engine::ButtonInput<engine::KeyboardKey>> keys,
                               engine::Res<InputControllerResource> settings,
                               engine::MessageWriter<common_kvo::FusionCommand> fusion,
                               engine::Commands commands);

}  // namespace orvale::plugins::input_controller
