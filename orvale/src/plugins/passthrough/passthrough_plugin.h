#pragma once

// The camera picture behind the display panels, and the camera capture the hand detector shares:
// the start-up system that opens the camera, the switch to another camera, the newest frame made
// the background's texture, and the background plane placed and sized in front of the scene
// camera (hidden until the first frame; with hand tracking alone a hidden projection plane).
//
//   app.add_plugins(PassthroughPlugin{});                                  // the V4L2 cameras
//   app.add_plugins(PassthroughPlugin{.cameras = scripted_backend});        // in tests

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/app_state.h"
#include "data/start_options.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "hand_detection/camera_backend.h"
#include "persistent_resources/app_settings.h"
#include "persistent_resources/hand_tracking_settings.h"
#include "plugins/passthrough/passthrough_capture.h"

namespace orvale::plugins::passthrough {

using AppSettingsResource = persistent_resources::Persistent<persistent_resources::AppSettings>;
using HandTrackingSettingsResource =
    persistent_resources::Persistent<persistent_resources::HandTrackingSettings>;

// The cameras the capture opens and the menu lists (`hand_detection::list_cameras`).
struct PassthroughCameraBackend {
  std::shared_ptr<hand_detection::CameraBackend> cameras;
};

struct PassthroughImageState {
  engine::Handle<engine::Image> image;
  std::optional<engine::Handle<engine::UnlitMaterial>> material;
  bool has_picture = false;  // a camera frame reached the image
};

// A capture started for a new camera uid whose camera has not opened yet.
struct CameraSwitch {
  std::optional<std::string> uid;
  PassthroughCapture capture;
};

struct FailedSwitch {
  std::optional<std::string> uid;
  std::chrono::nanoseconds at{0};  // elapsed time of the frame clock
};

struct PassthroughCameraState {
  std::optional<std::string> requested_uid;
  PassthroughCapture capture;
  std::optional<CameraSwitch> switching;
  std::optional<FailedSwitch> failed_switch;
  // Asked to stop; joined once their threads ended.
  std::vector<PassthroughCapture> stopped;
};

// Marks the one background plane.
struct PassthroughBackground {};

struct PassthroughPlugin {
  // Empty: the V4L2 devices of /dev.
  std::shared_ptr<hand_detection::CameraBackend> cameras;
  void build(engine::App& app) const;
  // Gives the menu, when there is one, its passthrough page over these cameras.
  void finish(engine::App& app) const;
};

// What the detector thread is given of the settings: at least one hand.
hand_detection::DetectorConfig detector_config(
    const persistent_resources::HandTrackingSettings& settings);

inline constexpr std::chrono::seconds kSwitchRetryDelay{5};
inline constexpr float kBackgroundDistance = 60.0f;

// (H · width / height, H, 1) with H = 2 · 60 · tan(pfov / 2) · tan(cfov / 2); pfov in degrees,
// clamped to 45..170, cfov in radians.
glm::vec3 background_scale(float passthrough_fov_degrees, float camera_fov, std::uint32_t width,
                           std::uint32_t height);

void setup_passthrough(engine::World& world);
void spawn_passthrough_background(
    engine::Res<OrvaleArgs> args, engine::Res<data::AppState> state, engine::Commands commands,
    std::optional<engine::ResMut<engine::Assets<engine::UnlitMaterial>>> materials,
    std::optional<engine::ResMut<engine::Assets<engine::Mesh>>> meshes,
    std::optional<engine::ResMut<PassthroughImageState>> image_state,
    engine::Query<engine::Entity, engine::With<PassthroughBackground>> backgrounds);
void sync_passthrough_visibility(
    engine::Res<AppSettingsResource> settings, engine::Res<OrvaleArgs> args,
    std::optional<engine::Res<PassthroughImageState>> image_state,
    engine::Query<engine::Visibility&, engine::With<PassthroughBackground>> backgrounds);
void refresh_passthrough_camera(
    engine::Res<AppSettingsResource> settings, engine::Res<OrvaleArgs> args,
    engine::Res<engine::Time> time, std::optional<engine::Res<PassthroughCameraBackend>> cameras,
    std::optional<engine::Res<PassthroughDetectorThread>> detector,
    std::optional<engine::Res<PassthroughHandTrackingChannels>> channels,
    std::optional<engine::ResMut<PassthroughCameraState>> state);

struct FramesWithoutPicture {
  std::uint32_t count = 0;
};
struct MaterialRefreshed {
  bool done = false;
};
void update_passthrough_texture(
    engine::Res<OrvaleArgs> args, engine::Res<AppSettingsResource> settings,
    std::optional<engine::ResMut<PassthroughImageState>> image_state,
    std::optional<engine::Res<PassthroughCameraState>> camera_state,
    std::optional<engine::ResMut<engine::Assets<engine::Image>>> images,
    std::optional<engine::ResMut<engine::Assets<engine::UnlitMaterial>>> materials,
    engine::Local<FramesWithoutPicture> without_picture,
    engine::Local<MaterialRefreshed> refreshed);
void update_passthrough_background_transform(
    engine::Res<AppSettingsResource> settings, engine::Res<data::AppState> state,
    engine::Res<OrvaleArgs> args, std::optional<engine::Res<PassthroughImageState>> image_state,
    std::optional<engine::Res<engine::Assets<engine::Image>>> images,
    std::optional<engine::Res<PassthroughCameraState>> camera_state,
    engine::Query<const engine::Projection&> projections,
    engine::Query<engine::Transform&, engine::With<PassthroughBackground>> backgrounds);

// At exit: every capture asked to stop and joined.
void stop_all_passthrough_captures(PassthroughCameraState& state);

}  // namespace orvale::plugins::passthrough
