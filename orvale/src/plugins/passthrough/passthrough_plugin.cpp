/*
 * Opens a camera at start-up and keeps its newest frame on a plane parented to the scene camera.
 * setup_passthrough creates the resources, and a fixed chain of Update systems then spawns the
 * plane, sets its visibility, follows the chosen camera, uploads the frame and sizes the plane.
 * Captures hand frames over through a slot guarded by a mutex, so that slot is only touched under
 * its lock. A camera change runs as a second capture beside the first, and replaced captures wait
 * in a list until they have ended.
 */
#include "plugins/passthrough/passthrough_plugin.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "hand_detection/v4l2_camera_backend.h"
#include "logging/log_target.h"
#include "plugins/passthrough/passthrough_page.h"

namespace orvale::plugins::passthrough {

namespace {

using persistent_resources::AppSettings;

spdlog::logger& log() {
  // The target is looked up on the first call only; the static reference serves the later ones.
  static spdlog::logger& log = logging::log_target("orvale::plugins::passthrough");
  return log;
}

// Size of the white start picture, and the size assumed for the projection plane while no frame is
// at hand; its aspect is 1920 / 1080, about 1.78.
constexpr std::uint32_t kStartWidth = 1920;
constexpr std::uint32_t kStartHeight = 1080;
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

// Builds the objects the capture, the detector and the engine share. Each sits behind a
// shared_ptr, so passing the channels on by copy still leaves everyone with the same objects.
PassthroughHandTrackingChannels make_channels(const OrvaleArgs& args,
                                              const HandTrackingSettingsResource* stored) {
  // A missing settings resource is no error: the defaults of HandTrackingSettings apply.
  const persistent_resources::HandTrackingSettings settings =
      stored ? stored->get() : persistent_resources::HandTrackingSettings{};
  // Filled without taking its lock, which is fine only here, before anyone else holds the pointer.
  auto config = std::make_shared<Guarded<hand_detection::DetectorConfig>>();
  config->value = detector_config(settings);
  return {std::make_shared<Guarded<DetectedHands>>(), std::make_shared<Flag>(false),
          std::make_shared<Flag>(settings.enabled), std::move(config),
          std::make_shared<Flag>(!args.hand_tracking)};
}

// Unwraps the optional and then the Res, giving the plain pointer start_passthrough_capture takes;
// null when there is no detector thread resource.
const PassthroughDetectorThread* detector_of(
    const std::optional<engine::Res<PassthroughDetectorThread>>& detector) {
  return detector ? &**detector : nullptr;
}

// The picture size the hidden projection plane follows: the newest frame's, else 1920 x 1080.
std::pair<std::uint32_t, std::uint32_t> newest_frame_size(const PassthroughCameraState* state) {
  // Looks at the frame without taking it out of the slot. The frame is held by reference, so the
  // lock must last until the size has been copied into the result.
  if (state) {
    const std::scoped_lock lock(state->capture.display->mutex);
    if (const auto& frame = state->capture.display->value;
        frame && frame->width > 0 && frame->height > 0) {
      return {frame->width, frame->height};
    }
  }
  return {kStartWidth, kStartHeight};
}

// Drops only captures whose threads report their end, so that the frame loop does not wait for a
// camera that is still closing.
void join_ended(std::vector<PassthroughCapture>& stopped) {
  std::erase_if(stopped, [](const PassthroughCapture& capture) { return capture.ended(); });
}

// Asks the capture to stop and parks it for join_ended to collect in a later update. Callers give
// up their capture by moving it in.
void retire(PassthroughCameraState& state, PassthroughCapture capture) {
  stop_passthrough_capture(capture);
  state.stopped.push_back(std::move(capture));
}

}  // namespace

void PassthroughPlugin::build(engine::App& app) const {
  std::shared_ptr<hand_detection::CameraBackend> backend =
      cameras ? cameras : std::make_shared<hand_detection::V4l2CameraBackend>();
  // The chain order matters: a switch completed by refresh_passthrough_camera is read by the
  // texture update in the same pass, and the plane is sized after the image may have been resized.
  // Visibility is set earlier in the chain, so the first picture becomes visible one update after
  // it was uploaded.
  app.insert_resource(PassthroughCameraBackend{std::move(backend)})
      .add_systems(engine::Startup, engine::fn<setup_passthrough>)
      .add_systems(engine::Update,
                   engine::chain(engine::fn<spawn_passthrough_background>,
                                 engine::fn<sync_passthrough_visibility>,
                                 engine::fn<refresh_passthrough_camera>,
                                 engine::fn<update_passthrough_texture>,
                                 engine::fn<update_passthrough_background_transform>));
}

// Relies on the backend resource that build inserts. The page's closure holds its own shared_ptr
// to the cameras, so they live as long as the page does.
void PassthroughPlugin::finish(engine::App& app) const {
  auto* seams = app.world().get_resource_mut<controller_ui::MenuPageSeams>();
  const auto* backend = app.world().get_resource<PassthroughCameraBackend>();
  if (seams == nullptr || backend == nullptr) return;
  seams->passthrough_page = [cameras = backend->cameras](bool enabled,
                                                         controller_ui::CameraListCache& cache,
                                                         AppSettingsResource& settings) {
    controller_ui::passthrough_page(enabled, cache, settings, *cameras);
  };
}

// Only the hand count is bounded: a stored 0 becomes 1, while the other four values pass through
// unchanged.
hand_detection::DetectorConfig detector_config(
    const persistent_resources::HandTrackingSettings& settings) {
  return {.detector_conf = settings.detector_conf,
          .max_detections = std::max<std::uint64_t>(settings.max_detections, 1),
          .min_landmark_score = settings.min_landmark_score,
          .brightness_scale = settings.brightness_scale,
          .brightness_bias = settings.brightness_bias};
}

// At distance 60 a plane of height 2 · 60 · tan(cfov / 2) just fills the view vertically, and
// tan(pfov / 2) enlarges or shrinks it from there. With cfov at 90 degrees, a pfov of 90 gives a
// height of 120, and 60 gives about 69.3. A 1920 x 1080 picture at height 120 is about 213.3 wide.
glm::vec3 background_scale(float passthrough_fov_degrees, float camera_fov, std::uint32_t width,
                           std::uint32_t height) {
  // The upper bound keeps the half angle at 85 degrees or less, clear of 90, where the tangent
  // grows without limit.
  const float pfov = std::clamp(passthrough_fov_degrees, 45.0f, 170.0f) * kDegrees;
  const float h = 2.0f * kBackgroundDistance * std::tan(pfov / 2.0f) * std::tan(camera_fov / 2.0f);
  // A zero width or height counts as 1, which rules out a division by zero.
  const float aspect =
      static_cast<float>(std::max(width, 1u)) / static_cast<float>(std::max(height, 1u));
  return {h * aspect, h, 1.0f};
}

// Picks the first camera, starts its capture and then inserts the resources the Update systems
// look for. Those systems take them as optional and do nothing while one they need is absent.
void setup_passthrough(engine::World& world) {
  const OrvaleArgs* args = world.get_resource<OrvaleArgs>();
  const PassthroughCameraBackend* cameras = world.get_resource<PassthroughCameraBackend>();
  if (!args || !cameras) return;
  CaptureRequest request{.camera_uid = std::nullopt,
                         .camera_index = args->passthrough_camera_id,
                         .hand_tracking = args->hand_tracking};
  if (AppSettingsResource* settings = world.get_resource_mut<AppSettingsResource>()) {
    persistent_resources::clear_legacy_passthrough_camera_id(*settings);
    request.camera_uid = settings->get().passthrough_camera_uid;
    const std::optional<std::int32_t> stored = settings->get().passthrough_camera_id;
    // The command line's index wins over the stored one. A negative stored id is skipped, since
    // the cast would turn -1 into 4294967295.
    if (!request.camera_index && stored && *stored >= 0) {
      request.camera_index = static_cast<std::uint32_t>(*stored);
    }
  }
  PassthroughHandTrackingChannels channels =
      make_channels(*args, world.get_resource<HandTrackingSettingsResource>());
  std::optional<PassthroughCapture> capture =
      start_passthrough_capture(request, cameras->cameras, channels.stop, channels,
                                world.get_resource<PassthroughDetectorThread>());
  // Returning here leaves the image and camera state uninserted, so no plane is spawned and
  // refresh_passthrough_camera has nothing to act on.
  if (!capture) {
    log().error("Failed to create passthrough camera");
    return;
  }
  // Moved only now because the capture was started with these same channels;
  // refresh_passthrough_camera passes them on to later captures.
  world.insert_resource(std::move(channels));
  auto* images = world.get_resource_mut<engine::Assets<engine::Image>>();
  if (!images) return;
  engine::Handle<engine::Image> image =
      images->add(engine::Image::filled(kStartWidth, kStartHeight, engine::ImageFormat::rgba8_srgb,
                                        {255, 255, 255, 255})
                      .value());
  world.insert_resource(PassthroughImageState{.image = std::move(image)});
  // requested_uid records what this capture was started for, so an unchanged setting does not look
  // like a wish to switch.
  world.insert_resource(
      PassthroughCameraState{.requested_uid = request.camera_uid, .capture = std::move(*capture)});
}

void spawn_passthrough_background(
    engine::Res<OrvaleArgs> args, engine::Res<data::AppState> state, engine::Commands commands,
    std::optional<engine::ResMut<engine::Assets<engine::UnlitMaterial>>> materials,
    std::optional<engine::ResMut<engine::Assets<engine::Mesh>>> meshes,
    std::optional<engine::ResMut<PassthroughImageState>> image_state,
    engine::Query<engine::Entity, engine::With<PassthroughBackground>> backgrounds) {
  // Runs in every Update but spawns once: it waits until the scene camera and the assets exist,
  // and an existing plane ends it at once.
  if (!backgrounds.empty() || !image_state || !state->camera || !materials || !meshes) return;
  if (!args->passthrough_mode && !args->hand_tracking) return;
  const engine::Entity camera = *state->camera;
  // As a child of the camera the plane is placed in camera space, where -Z points ahead, so it
  // moves along with the head.
  const engine::Transform place = engine::Transform::from_xyz(0.0f, 0.0f, -kBackgroundDistance);
  // A 1 x 1 rectangle lets the transform's scale be the plane's size in world units.
  engine::Mesh3d mesh{(*meshes)->add(engine::Mesh::rectangle(1.0f, 1.0f))};
  const char* name = nullptr;
  if (args->passthrough_mode) {
    engine::Handle<engine::UnlitMaterial> material =
        (*materials)->add(engine::UnlitMaterial{.texture = (*image_state)->image});
    (*image_state)->material = material;
    // Hidden until the first camera frame: the white start picture would be a bright wall.
    commands
        .spawn(std::move(mesh), engine::MeshMaterial3d<engine::UnlitMaterial>{std::move(material)},
               place, engine::Visibility::hidden, PassthroughBackground{})
        .set_parent(camera);
    name = "passthrough background";
  } else {
    // This plane has no picture and stays hidden, as sync_passthrough_visibility requires
    // passthrough_mode; its transform is still kept up to date.
    commands
        .spawn(std::move(mesh),
               engine::MeshMaterial3d<engine::UnlitMaterial>{(*materials)->add({})}, place,
               engine::Visibility::hidden, PassthroughBackground{})
        .set_parent(camera);
    name = "hand-tracking projection plane";
  }
  log().info("Spawned {} on camera {}", name, camera);
}

void sync_passthrough_visibility(
    engine::Res<AppSettingsResource> settings, engine::Res<OrvaleArgs> args,
    std::optional<engine::Res<PassthroughImageState>> image_state,
    engine::Query<engine::Visibility&, engine::With<PassthroughBackground>> backgrounds) {
  const bool shown = args->passthrough_mode && settings->get().passthrough_enabled && image_state &&
                     (*image_state)->has_picture;
  const engine::Visibility wanted =
      shown ? engine::Visibility::visible : engine::Visibility::hidden;
  for (engine::Visibility& visibility : backgrounds) {
    if (visibility != wanted) visibility = wanted;
  }
}

// Moves the capture to the camera named in the settings without blocking the frame loop. At most
// one switch is under way, and the current capture goes on delivering until the new one has
// opened.
void refresh_passthrough_camera(
    engine::Res<AppSettingsResource> settings, engine::Res<OrvaleArgs> args,
    engine::Res<engine::Time> time, std::optional<engine::Res<PassthroughCameraBackend>> cameras,
    std::optional<engine::Res<PassthroughDetectorThread>> detector,
    std::optional<engine::Res<PassthroughHandTrackingChannels>> channels,
    std::optional<engine::ResMut<PassthroughCameraState>> state_resource) {
  if (!state_resource) return;
  PassthroughCameraState& state = **state_resource;
  join_ended(state.stopped);
  const std::optional<std::string>& wanted = settings->get().passthrough_camera_uid;

  if (state.switching) {
    // The setting changed again during the switch, so the half-open camera is dropped. Control
    // then falls through: another uid starts its own switch in this same call, while a return to
    // the running camera ends at the next check.
    if (state.switching->uid != wanted) {
      retire(state, std::move(state.switching->capture));
      state.switching.reset();
    } else {
      switch (state.switching->capture.opening()) {
        case CameraOpening::pending:
          return;
        case CameraOpening::opened:
          // The old camera goes only once the new one delivers.
          retire(state, std::exchange(state.capture, std::move(state.switching->capture)));
          state.requested_uid = wanted;
          state.switching.reset();
          state.failed_switch.reset();
          return;
        case CameraOpening::failed:
          // The old capture stays in use and requested_uid keeps its value, so the wish remains
          // open and is tried again after the delay.
          log().warn("Failed to switch passthrough camera");
          retire(state, std::move(state.switching->capture));
          state.switching.reset();
          state.failed_switch = FailedSwitch{wanted, time->elapsed()};
          return;
      }
    }
  }

  if (state.requested_uid == wanted || !channels || !cameras) return;
  // The delay binds only the uid that failed: after a failure at 12 s it is tried again from 17 s
  // on, whereas a different uid is tried at once.
  if (state.failed_switch && state.failed_switch->uid == wanted &&
      time->elapsed() - state.failed_switch->at < kSwitchRetryDelay) {
    return;
  }
  // The new capture gets a stop flag of its own, because the old one must be stoppable without
  // ending its successor.
  std::optional<PassthroughCapture> capture = start_passthrough_capture(
      {.camera_uid = wanted, .camera_index = std::nullopt, .hand_tracking = args->hand_tracking},
      (*cameras)->cameras, std::make_shared<Flag>(false), **channels, detector_of(detector));
  if (!capture) {
    log().warn("Failed to switch passthrough camera");
    state.failed_switch = FailedSwitch{wanted, time->elapsed()};
    return;
  }
  state.switching = CameraSwitch{wanted, std::move(*capture)};
}

void update_passthrough_texture(
    engine::Res<OrvaleArgs> args, engine::Res<AppSettingsResource> settings,
    std::optional<engine::ResMut<PassthroughImageState>> image_state,
    std::optional<engine::Res<PassthroughCameraState>> camera_state,
    std::optional<engine::ResMut<engine::Assets<engine::Image>>> images,
    std::optional<engine::ResMut<engine::Assets<engine::UnlitMaterial>>> materials,
    engine::Local<FramesWithoutPicture> without_picture,
    engine::Local<MaterialRefreshed> refreshed) {
  if (!args->passthrough_mode || !settings->get().passthrough_enabled || !image_state ||
      !camera_state || !images) {
    return;
  }
  std::optional<PassthroughFrame> frame;
  {
    // The frame is moved out and the lock released before the upload, so the capture is not held
    // up by copying pixels. Emptying the slot also means a frame is uploaded once.
    DisplaySlot& slot = *(*camera_state)->capture.display;
    const std::scoped_lock lock(slot.mutex);
    frame = std::exchange(slot.value, std::nullopt);
  }
  if (!frame) {
    // Counts updates in a row without a new frame and warns at 300, 600 and so on. A camera slower
    // than the display leaves short gaps, which the reset below clears.
    if (++without_picture->count % 300 == 0) {
      log().warn("Passthrough has not produced frames yet");
    }
    return;
  }
  without_picture->count = 0;
  PassthroughImageState& shown = **image_state;
  engine::Image* image = (*images)->get_mut(shown.image);
  if (!image) return;
  const bool resized = image->width != frame->width || image->height != frame->height;
  if (resized && !image->resize(frame->width, frame->height)) return;
  if (!image->replace_pixels(frame->rgba)) return;
  // Reached only when the pixels are in the image, so a frame that failed to fit does not reveal
  // the plane.
  shown.has_picture = true;
  // The first picture counts even without a resize, as with a 1920 x 1080 frame that matches the
  // start picture; after that only a new size matters.
  if ((resized || !refreshed->done) && materials) {
    // Fetching the material for writing makes the renderer bind the new texture.
    if (shown.material) (void)(*materials)->get_mut(*shown.material);
    refreshed->done = true;
  }
}

void update_passthrough_background_transform(
    engine::Res<AppSettingsResource> settings, engine::Res<data::AppState> state,
    engine::Res<OrvaleArgs> args, std::optional<engine::Res<PassthroughImageState>> image_state,
    std::optional<engine::Res<engine::Assets<engine::Image>>> images,
    std::optional<engine::Res<PassthroughCameraState>> camera_state,
    engine::Query<const engine::Projection&> projections,
    engine::Query<engine::Transform&, engine::With<PassthroughBackground>> backgrounds) {
  if (backgrounds.size() != 1) return;
  const AppSettings& app_settings = settings->get();
  float camera_fov = app_settings.camera_fov_angle * kDegrees;
  if (state->camera) {
    // The live projection's angle, already in radians, takes precedence over the setting, so the
    // plane fits what the camera really shows.
    if (const engine::Projection* projection = projections.get(*state->camera)) {
      if (const engine::PerspectiveProjection* perspective = projection->perspective()) {
        camera_fov = perspective->fov;
      }
    }
  }
  std::pair<std::uint32_t, std::uint32_t> size;
  if (args->passthrough_mode) {
    if (!image_state || !images) return;
    const engine::Image* image = (*images)->get((*image_state)->image);
    if (!image) return;
    size = {std::max(image->width, 1u), std::max(image->height, 1u)};
  } else {
    // Without passthrough_mode frames are not copied to the image, so its size would say nothing;
    // the slot's frame is used instead.
    size = newest_frame_size(camera_state ? &**camera_state : nullptr);
  }
  for (engine::Transform& transform : backgrounds) {
    transform.translation = {0.0f, 0.0f, -kBackgroundDistance};
    transform.scale =
        background_scale(app_settings.passthrough_fov_angle, camera_fov, size.first, size.second);
  }
}

// Covers the current capture, one still opening and those already retired.
void stop_all_passthrough_captures(PassthroughCameraState& state) {
  std::vector<PassthroughCapture*> captures{&state.capture};
  if (state.switching) captures.push_back(&state.switching->capture);
  for (PassthroughCapture& capture : state.stopped)
    captures.push_back(&capture);
  // Every flag first, so the threads end side by side.
  for (PassthroughCapture* capture : captures)
    stop_passthrough_capture(*capture);
  // Waits for the captures one after another. The pointers lead into switching and stopped, so
  // both may be emptied only after this loop.
  for (PassthroughCapture* capture : captures) {
    capture->camera.stop();
    if (capture->detector) capture->detector->stop();
  }
  state.switching.reset();
  state.stopped.clear();
}

}  // namespace orvale::plugins::passthrough
