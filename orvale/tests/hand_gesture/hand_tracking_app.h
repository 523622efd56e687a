#pragma once

// The engine's hand tracking over scripted cameras, without a window: the scene, the command
// line asking for hand tracking, the settings and a camera, then the passthrough capture and the
// hand tracking with `detector`.

#include <memory>
#include <utility>

#include "data/app_state.h"
#include "engine_scene/scene.h"
#include "hand_detection_testing/scripted_camera_backend.h"
#include "plugins/hand_tracking/passthrough_hand_tracking_plugin.h"
#include "plugins/resource_register/resource_register_plugin.h"

namespace orvale::testing {

inline void add_hand_tracking(
    engine::App& app, std::shared_ptr<hand_detection::testing::ScriptedCameraBackend> cameras,
    plugins::hand_tracking::DetectorFactory detector = hand_detection::new_detector) {
  app.add_plugins(engine::ScenePlugins{.primary_window = std::nullopt});
  app.insert_resource(OrvaleArgs{.hand_tracking = true});
  app.add_plugins(plugins::resource_register::ResourceRegisterPlugin{});
  app.world().resource_mut<data::AppState>().camera =
      app.world().spawn(engine::Camera3d{}, engine::Camera{},
                        engine::Projection(engine::PerspectiveProjection{}), engine::Transform{});
  app.add_plugins(
      plugins::passthrough::PassthroughPlugin{.cameras = std::move(cameras)},
      plugins::hand_tracking::PassthroughHandTrackingPlugin{.detector = std::move(detector)});
}

}  // namespace orvale::testing
