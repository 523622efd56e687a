// The passthrough camera in a headless app over scripted cameras: the start-up choice of camera,
// the background plane (hidden until the first frame, placed and sized in front of the scene
// camera), the texture, the camera switch and its retry, and the threads joined.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <thread>

#include "concurrency_testing/thread_names.h"
#include "data/app_state.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "logging_testing/log_capture.h"
#include "passthrough_cameras.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/passthrough/passthrough_plugin.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "plugins/shutdown/exit_flags.h"
#include "plugins/shutdown/shutdown_plugin.h"
#include "settings_files.h"

namespace orvale::plugins::passthrough {
namespace {

using namespace std::chrono_literals;
using hand_detection::testing::ScriptedCamera;
using hand_detection::testing::ScriptedCameraBackend;
using orvale::testing::quadrant_frame;
using orvale::testing::solid_frame;
using orvale::testing::updates_until;

// Radians in one degree; multiplying an angle in degrees by it gives radians.
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
// The log target whose lines the tests count.
constexpr const char* kTarget = "orvale::plugins::passthrough";
// Fifteen characters, the most Linux keeps of a thread name; a longer one could not be found by
// its full name.
constexpr const char* kCameraThread = "passthrough-cam";

// The plane's height is 120 * tan(camera angle / 2) * tan(passthrough angle / 2), with the
// passthrough angle held between 45 and 170 degrees. The width follows from the picture's aspect,
// and the depth scale stays 1.
TEST(PassthroughBackground, ScaleFollowsBothAnglesAndTheAspect) {
  struct Case {
    const char* what;
    float pfov;
    float cfov_degrees;
    std::uint32_t width, height;
    float expected_height;
  };
  // The plane stands 60 units away, so the view is 2 * 60 * tan(12.5 degrees) = about 26.6 high
  // there. At a passthrough angle of 90 the second factor is tan(45 degrees) = 1, and the plane is
  // exactly as tall as the view.
  const float at_90_25 = 120.0f * std::tan(12.5f * kDegrees);
  // With a camera angle of 25, a passthrough angle of 10 is raised to 45 and gives 26.6 * 0.414 =
  // about 11.0. An angle of 200 is lowered to 170 and gives about 304. A height of 0 is divided as
  // 1, so a 4x0 picture has a width of 4 * 26.6 = about 106.4 instead of a division by zero.
  const Case cases[] = {
      {"as tall as the view", 90.0f, 25.0f, 1280, 720, at_90_25},
      {"below 45 acts as 45", 10.0f, 25.0f, 1280, 720, at_90_25 * std::tan(22.5f * kDegrees)},
      {"above 170 acts as 170", 200.0f, 25.0f, 640, 480, at_90_25 * std::tan(85.0f * kDegrees)},
      {"a wider camera view", 90.0f, 60.0f, 1920, 1080, 120.0f * std::tan(30.0f * kDegrees)},
      {"no picture height counts as 1", 90.0f, 25.0f, 4, 0, at_90_25},
  };
  for (const Case& c : cases) {
    const glm::vec3 scale = background_scale(c.pfov, c.cfov_degrees * kDegrees, c.width, c.height);
    EXPECT_NEAR(scale.y, c.expected_height, 1e-3f) << c.what;
    EXPECT_NEAR(scale.x,
                c.expected_height * static_cast<float>(c.width) /
                    static_cast<float>(std::max(c.height, 1u)),
                1e-3f)
        << c.what;
    EXPECT_EQ(scale.z, 1.0f) << c.what;
  }
}

// The conversion swaps blue and red and adds an opaque alpha: bytes 1, 2, 3 become 3, 2, 1, 255.
TEST(PassthroughFrame, OnlyWholePicturesAreShown) {
  hand_detection::CameraFrame frame{.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                                    .stride = 6,
                                    .height = 2,
                                    .width = 2,
                                    .channels = 3};
  const auto shown = to_passthrough_frame(frame);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width, 2u);
  EXPECT_EQ(shown->height, 2u);
  EXPECT_EQ(shown->rgba,
            (std::vector<std::uint8_t>{3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255, 12, 11, 10, 255}));
  // Two rows of stride 6 need 12 bytes; with 9 the second row lacks its last pixel.
  frame.pixels.resize(9);
  EXPECT_FALSE(to_passthrough_frame(frame)) << "a picture cut short is dropped";
}

// The camera uid goes before the index, and with neither the spec falls back to "usb".
TEST(PassthroughCapture, TheDeviceSpec) {
  EXPECT_EQ(device_spec({.camera_uid = "/dev/video2", .camera_index = 1}), "/dev/video2");
  EXPECT_EQ(device_spec({.camera_uid = std::nullopt, .camera_index = 3}), "3");
  EXPECT_EQ(device_spec({}), "usb");
}

ScriptedCamera camera(std::string name, std::string path, hand_detection::CameraFrame picture) {
  return {.name = std::move(name), .path = std::move(path), .picture = std::move(picture)};
}

// Counts the modified events of unlit materials.
struct MaterialChanges {
  int modified = 0;
};
void count_material_changes(engine::MessageReader<engine::AssetEvent<engine::UnlitMaterial>> events,
                            engine::ResMut<MaterialChanges> changes) {
  for (const auto& event : events.read()) {
    if (event.kind == engine::AssetEvent<engine::UnlitMaterial>::Kind::modified)
      ++changes->modified;
  }
}

// Holds a headless app with a scripted backend. A test calls build() first, may then change the
// settings before the first update to stand for stored ones, and then runs updates. The camera
// runs on its own thread, so its effects are awaited with updates_until rather than expected on a
// given frame.
class Passthrough : public ::testing::Test {
 protected:
  // The arguments go in before the plugins that depend on them, and the scene camera is stored in
  // AppState before the passthrough plugin is added. Its 25 degree view is what the expected plane
  // heights of 120 * tan(12.5 degrees) rest on.
  void build(OrvaleArgs args, std::vector<ScriptedCamera> scripted) {
    cameras = std::make_shared<ScriptedCameraBackend>(std::move(scripted));
    app.add_plugins(engine::ScenePlugins{.primary_window = std::nullopt});
    app.insert_resource(std::move(args)).init_resource<MaterialChanges>();
    app.add_plugins(resource_register::ResourceRegisterPlugin{});
    engine::PerspectiveProjection projection;
    projection.fov = 25.0f * kDegrees;
    scene_camera = app.world().spawn(engine::Camera3d{}, engine::Camera{},
                                     engine::Projection(projection), engine::Transform{});
    app.world().resource_mut<data::AppState>().camera = scene_camera;
    app.add_systems(engine::Last, engine::fn<count_material_changes>);
    app.add_plugins(PassthroughPlugin{.cameras = cameras});
  }
  // Stops the captures while the app still exists, then checks that no camera thread is left to be
  // counted by the next test. The pointer is null if the plugin never put its state in the world.
  void TearDown() override {
    if (auto* state = app.world().get_resource_mut<PassthroughCameraState>())
      stop_all_passthrough_captures(*state);
    EXPECT_EQ(concurrency::testing::threads_named(kCameraThread), 0u) << "joined";
  }

  persistent_resources::AppSettings& settings() {
    return app.world().resource_mut<AppSettingsResource>().get_mut();
  }
  // Throws std::bad_optional_access if no plane was spawned, which fails the test at once.
  engine::Entity background() {
    auto& world = app.world();
    std::optional<engine::Entity> found;
    for (engine::Entity entity : world.query<engine::Entity, engine::With<PassthroughBackground>>())
      found = entity;
    return found.value();
  }
  engine::Visibility visibility() { return *app.world().get<engine::Visibility>(background()); }
  const engine::Transform& transform() { return *app.world().get<engine::Transform>(background()); }
  const engine::Image& image() {
    return *app.world().resource<engine::Assets<engine::Image>>().get(
        app.world().resource<PassthroughImageState>().image);
  }
  // The image's pixel, R, G, B, A.
  std::array<std::uint8_t, 4> pixel(std::uint32_t x, std::uint32_t y) {
    // Rows lie one after another at four bytes a pixel: in a 1280 wide image, pixel (10, 710)
    // starts at (710 * 1280 + 10) * 4 = 3635240. The coordinates are not checked, so they must lie
    // inside the image.
    const engine::Image& shown = image();
    const std::size_t at = (std::size_t{y} * shown.width + x) * 4;
    return {shown.pixels[at], shown.pixels[at + 1], shown.pixels[at + 2], shown.pixels[at + 3]};
  }
  bool shows_picture() { return app.world().resource<PassthroughImageState>().has_picture; }
  // Counts messages equal to the whole text, not ones that merely contain it.
  std::size_t lines(const std::string& text) {
    return std::ranges::count(log.texts(kTarget), text);
  }
  PassthroughCameraState& state() { return app.world().resource_mut<PassthroughCameraState>(); }

  // The order matters: members are built from the top and destroyed from the bottom. The log
  // capture, the directory and XDG_CONFIG_HOME are therefore in place before the app exists and
  // outlast it.
  logging::testing::LogCapture log;
  const platform::testing::TempDir home{"orvale-passthrough-test"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  std::shared_ptr<ScriptedCameraBackend> cameras;
  engine::App app;
  engine::Entity scene_camera;
};

constexpr std::array<std::uint8_t, 4> kRed{255, 0, 0, 255};
constexpr std::array<std::uint8_t, 4> kGreen{0, 255, 0, 255};
constexpr std::array<std::uint8_t, 4> kBlue{0, 0, 255, 255};
constexpr std::array<std::uint8_t, 4> kYellow{255, 255, 0, 255};

TEST_F(Passthrough, TheFirstFrameResizesTheImageAndShowsThePlaneOnce) {
  build({.passthrough_mode = true},
        {camera("USB Camera", "/dev/video0", quadrant_frame(1280, 720))});
  app.update();
  ASSERT_EQ(lines(fmt::format("Spawned passthrough background on camera {}", scene_camera)), 1u);
  EXPECT_EQ(app.world().get<engine::Parent>(background())->get(), scene_camera);
  EXPECT_EQ(visibility(), engine::Visibility::hidden) << "no white wall before the first frame";
  // Before any frame the image has a placeholder width of 1920, so the 1280 below shows that the
  // first frame resized it.
  EXPECT_EQ(image().width, 1920u);

  ASSERT_TRUE(updates_until(app, [&] { return shows_picture(); }));
  // One more update after the picture arrives, so the plane's visibility has had time to follow.
  app.update();
  EXPECT_EQ(visibility(), engine::Visibility::visible);
  EXPECT_EQ(image().width, 1280u);
  EXPECT_EQ(image().height, 720u);
  EXPECT_EQ(pixel(10, 10), kRed);
  EXPECT_EQ(pixel(1270, 10), kGreen);
  EXPECT_EQ(pixel(10, 710), kBlue);
  EXPECT_EQ(pixel(1270, 710), kYellow);
  // About 26.6, which at 16:9 makes the plane about 47.3 wide.
  const float h = 120.0f * std::tan(12.5f * kDegrees);
  EXPECT_NEAR(transform().scale.x, h * 16.0f / 9.0f, 1e-3f);
  EXPECT_NEAR(transform().scale.y, h, 1e-3f);
  // Sixty units straight ahead, in the scene camera's own space as the plane is its child; the 120
  // in the height is twice this distance.
  EXPECT_EQ(transform().translation, glm::vec3(0.0f, 0.0f, -60.0f));

  // Waits for at least six more reads. The frames keep their size, so the material must not be
  // marked modified again for them.
  const int reads = cameras->read_count(0);
  ASSERT_TRUE(updates_until(app, [&] { return cameras->read_count(0) > reads + 5; }));
  app.update();
  EXPECT_EQ(app.world().resource<MaterialChanges>().modified, 1) << "refreshed once";
  EXPECT_EQ(lines("Passthrough camera stream opened on index 0 (1280x720)"), 1u);

  settings().passthrough_fov_angle = 10.0f;
  app.update();
  EXPECT_NEAR(transform().scale.y, h * std::tan(22.5f * kDegrees), 1e-3f) << "10 acts as 45";
  settings().passthrough_enabled = false;
  app.update();
  EXPECT_EQ(visibility(), engine::Visibility::hidden);
}

// Each read fails here, so the stream opens with the size 0x0 and the app runs on with a hidden
// plane and the placeholder image.
TEST_F(Passthrough, WithoutFramesThePlaneStaysHiddenAndTheLoopWarnsEvery300thFrame) {
  ScriptedCamera failing = camera("USB Camera", "/dev/video0", quadrant_frame(64, 36));
  failing.read_error = "device gone";
  build({.passthrough_mode = true}, {failing});
  ASSERT_TRUE(updates_until(app, [&] {
    return lines("Passthrough camera stream opened on index 0 (0x0)") == 1;
  })) << "opened, though no probe gave a frame";
  const int opened_reads = cameras->read_count(0);
  const auto streaming = std::chrono::steady_clock::now();
  // The first of the eleven reads may come at once, but ten waits of 10 ms lie between the first
  // and the last, which makes the 100 ms below.
  ASSERT_TRUE(updates_until(app, [&] { return cameras->read_count(0) >= opened_reads + 11; }));
  EXPECT_GE(std::chrono::steady_clock::now() - streaming, 100ms)
      << "a failed read waits 10 ms before the next";
  // Warned on one frame, then again on the 300th after it.
  const std::size_t warned = lines("Passthrough has not produced frames yet") + 1;
  // Stops right after an update that logged a warning, which fixes the frame to count from. If
  // that was frame n, frames n + 1 to n + 299 must be silent and frame n + 300 must warn.
  while (lines("Passthrough has not produced frames yet") < warned)
    app.update();
  for (int frame = 1; frame < 300; ++frame)
    app.update();
  EXPECT_EQ(lines("Passthrough has not produced frames yet"), warned);
  app.update();
  EXPECT_EQ(lines("Passthrough has not produced frames yet"), warned + 1);
  EXPECT_EQ(visibility(), engine::Visibility::hidden);
  EXPECT_EQ(image().width, 1920u);
}

// With hand tracking alone the plane is only something to project onto: it takes its size from the
// frames but shows none of them.
TEST_F(Passthrough, HandTrackingAloneSizesTheHiddenPlaneFromTheNewestFrame) {
  build({.hand_tracking = true}, {camera("USB Camera", "/dev/video0", quadrant_frame(640, 480))});
  app.update();
  EXPECT_EQ(lines(fmt::format("Spawned hand-tracking projection plane on camera {}", scene_camera)),
            1u);
  EXPECT_EQ(visibility(), engine::Visibility::hidden);
  // The ready flag is up from the start because this test supplies no detector thread.
  EXPECT_TRUE(app.world().resource<PassthroughHandTrackingChannels>().ready->load())
      << "no detector to wait for";
  const float h = 120.0f * std::tan(12.5f * kDegrees);
  // The 640x480 picture gives a width of 26.6 * 4 / 3 = about 35.5. The size used before any frame
  // would give about 47.3, so reaching this value proves that a frame was used.
  ASSERT_TRUE(
      updates_until(app, [&] { return std::abs(transform().scale.x - h * 4.0f / 3.0f) < 1e-3f; }));
  EXPECT_EQ(visibility(), engine::Visibility::hidden);
  EXPECT_EQ(image().width, 1920u) << "the texture is never updated";
}

TEST_F(Passthrough, HandTrackingAloneBeforeAnyFrameSizesThePlaneAs1920By1080) {
  ScriptedCamera failing = camera("USB Camera", "/dev/video0", quadrant_frame(64, 36));
  failing.read_error = "device gone";
  build({.hand_tracking = true}, {failing});
  // The reads all fail, so no frame can change the size however many updates run.
  for (int frame = 0; frame < 3; ++frame)
    app.update();
  const float h = 120.0f * std::tan(12.5f * kDegrees);
  EXPECT_NEAR(transform().scale.x, h * 16.0f / 9.0f, 1e-3f);
}

// The two cameras show different solid colours, so the pixel tells which one feeds the image: red
// for index 0, blue for index 1.
TEST_F(Passthrough, ANewCameraUidReplacesTheCaptureOnceItsCameraOpened) {
  build({.passthrough_mode = true},
        {camera("USB Camera", "/dev/video0", solid_frame(64, 48, {0, 0, 255})),
         camera("HD Webcam", "/dev/video1", solid_frame(64, 48, {255, 0, 0}))});
  ASSERT_TRUE(updates_until(app, [&] { return shows_picture(); }));
  EXPECT_EQ(pixel(0, 0), kRed);
  // A uid may also be an index written as text; "1" picks the second scripted camera.
  settings().passthrough_camera_uid = "1";
  ASSERT_TRUE(updates_until(app, [&] { return pixel(0, 0) == kBlue; }));
  EXPECT_EQ(state().requested_uid, "1");
  // The replaced capture waits in `stopped` until its thread ends and can be joined, so for a
  // while two camera threads may exist. More updates are needed to clear it.
  ASSERT_TRUE(updates_until(app, [&] {
    return concurrency::testing::threads_named(kCameraThread) == 1 && state().stopped.empty();
  })) << "the old camera thread is joined once it ended";
  EXPECT_FALSE(cameras->is_held(0));
  EXPECT_TRUE(cameras->is_held(1));
  EXPECT_EQ(lines("Failed to switch passthrough camera"), 0u);
}

TEST_F(Passthrough, AnUnopenableCameraKeepsTheOldOneAndIsTriedAgainAfterFiveSeconds) {
  ScriptedCamera broken = camera("HD Webcam", "/dev/video1", solid_frame(64, 48, {255, 0, 0}));
  broken.open_error = "busy";
  build({.passthrough_mode = true},
        {camera("USB Camera", "/dev/video0", solid_frame(64, 48, {0, 0, 255})), broken});
  // Each update advances the clock by exactly one second, so updates count as seconds. The limit
  // of 2 s lies above the step and leaves it whole.
  app.world().resource_mut<engine::TimeUpdate>() = {.manual_step = 1s, .max_delta = 2s};
  ASSERT_TRUE(updates_until(app, [&] { return shows_picture(); }));
  settings().passthrough_camera_uid = "1";
  ASSERT_TRUE(
      updates_until(app, [&] { return lines("Failed to switch passthrough camera") == 1; }));
  // Four updates make four seconds since the failure, still short of the five before the next try.
  for (int second = 1; second < 5; ++second)
    app.update();
  EXPECT_EQ(lines("Failed to switch passthrough camera"), 1u) << "no try within 5 s";
  ASSERT_TRUE(
      updates_until(app, [&] { return lines("Failed to switch passthrough camera") == 2; }));
  // The uid is recorded only once its camera has opened, so after two failed tries there is still
  // none.
  EXPECT_EQ(state().requested_uid, std::nullopt);
  EXPECT_TRUE(cameras->is_held(0)) << "the old camera runs on";
  app.update();
  EXPECT_EQ(pixel(0, 0), kRed);
  EXPECT_EQ(visibility(), engine::Visibility::visible);
}

// Index 0 would choose the integrated camera. Start-up has to clear it, save the settings with
// null in its place, and then choose by "usb", which finds the second camera.
TEST_F(Passthrough, StartUpClearsALegacyIndexAndOpensTheUsbCamera) {
  build({.passthrough_mode = true},
        {camera("Integrated Camera", "/dev/video0", solid_frame(64, 48, {0, 0, 255})),
         camera("USB Camera", "/dev/video1", solid_frame(64, 48, {255, 0, 0}))});
  // Set after build() and before the first update, so start-up meets it as a stored value.
  settings().passthrough_camera_id = 0;
  app.update();
  EXPECT_EQ(settings().passthrough_camera_id, std::nullopt);
  std::ifstream saved(orvale::testing::storage_under(home.path()) / "app_settings.json");
  std::stringstream text;
  text << saved.rdbuf();
  EXPECT_NE(text.str().find("\"passthrough_camera_id\": null"), std::string::npos) << text.str();
  ASSERT_TRUE(updates_until(app, [&] { return shows_picture(); }));
  EXPECT_EQ(pixel(0, 0), kBlue) << "usb picks the external camera";
  // Never opened, not even to probe it.
  EXPECT_EQ(cameras->opened_count(0), 0);
}

// Red can come only from the command line's index 0: the stored index 1 and the "usb" choice would
// both open the blue camera.
TEST_F(Passthrough, TheCommandLineIndexWinsOverUsb) {
  build({.passthrough_mode = true, .passthrough_camera_id = 0},
        {camera("Integrated Camera", "/dev/video0", solid_frame(64, 48, {0, 0, 255})),
         camera("USB Camera", "/dev/video1", solid_frame(64, 48, {255, 0, 0}))});
  settings().passthrough_camera_id = 1;
  ASSERT_TRUE(updates_until(app, [&] { return shows_picture(); }));
  EXPECT_EQ(pixel(0, 0), kRed);
  EXPECT_EQ(settings().passthrough_camera_id, std::nullopt) << "the stored one is cleared";
}

TEST_F(Passthrough, AStoredNegativeIndexKeepsTheSettingsFile) {
  // Written before build(), because the settings are loaded while the plugins are added; the check
  // right after build() runs before any update.
  std::filesystem::create_directories(orvale::testing::storage_under(home.path()));
  std::ofstream(orvale::testing::storage_under(home.path()) / "app_settings.json")
      << R"({"menu_position": [50.0, 50.0], "camera_fov_angle": 25.0,
             "passthrough_camera_uid": "/dev/video1", "passthrough_camera_id": -1,
             "passthrough_fov_angle": 80.0, "passthrough_enabled": true,
             "show_system_info": false, "should_show_recenter_hint": true,
             "auto_sync_monitors": true})";
  build({.passthrough_mode = true},
        {camera("Integrated Camera", "/dev/video0", solid_frame(64, 48, {0, 0, 255})),
         camera("HD Webcam", "/dev/video1", solid_frame(64, 48, {255, 0, 0}))});
  EXPECT_EQ(settings().passthrough_fov_angle, 80.0f) << "read, not reset";
  ASSERT_TRUE(updates_until(app, [&] { return shows_picture(); }));
  // Blue is the camera at /dev/video1, so the uid stored next to the negative index was used.
  EXPECT_EQ(pixel(0, 0), kBlue);
  EXPECT_EQ(state().requested_uid, "/dev/video1");
}

// What a stand-in detector thread took from the detect slot.
struct DetectorSeen {
  std::shared_ptr<DetectSlot> slot;  // set before the ready flag
  int frames = 0;                    // counted under the slot's lock
  // Starts at -1, which no byte can be, so a value of 0 or more means a frame was taken.
  std::atomic<int> first_byte{-1};
};

TEST_F(Passthrough, TheDetectorThreadGetsTheCorrectedFramesWhileEnabled) {
  build({.hand_tracking = true},
        {camera("USB Camera", "/dev/video0", solid_frame(64, 48, {10, 20, 30}))});
  app.world().resource_mut<HandTrackingSettingsResource>().get_mut().brightness_scale = 2.0f;
  // The thread's function holds its own share, so the record lives as long as either side needs
  // it.
  auto seen = std::make_shared<DetectorSeen>();
  app.insert_resource(PassthroughDetectorThread{
      "detect-test", [seen](DetectorThreadInputs in, std::stop_token token) {
        // Stored before `ready` is raised: a reader that has seen the flag up may use the pointer
        // without a lock.
        seen->slot = in.detect;
        in.ready->store(true);
        // Either the plugin's stop flag or the thread's own stop token ends the loop.
        while (!in.stop->load() && !token.stop_requested()) {
          const std::unique_lock lock(in.detect->mutex);
          if (!in.detect->value) {
            std::this_thread::yield();
            continue;
          }
          seen->first_byte.store(in.detect->value->pixels.front());
          // Emptying the slot and counting the frame happen under one lock, so the test never sees
          // one without the other.
          in.detect->value.reset();
          ++seen->frames;
        }
      }});
  app.update();
  const PassthroughHandTrackingChannels& channels =
      app.world().resource<PassthroughHandTrackingChannels>();
  EXPECT_EQ(channels.settings->value.brightness_scale, 2.0f);
  ASSERT_TRUE(updates_until(app, [&] { return seen->first_byte.load() >= 0; }));
  // The first byte is the blue 10, doubled to 20; applying the scale twice would give 40.
  EXPECT_EQ(seen->first_byte.load(), 20) << "brightened once, by the camera thread";
  ASSERT_TRUE(channels.ready->load());
  EXPECT_EQ(concurrency::testing::threads_named("detect-test"), 1u);

  // Once a read began after the flag went down, no frame reaches the slot.
  channels.enabled->store(false);
  const int reads = cameras->read_count(0);
  // The first read counted here may have begun while the flag was still up; waiting for the second
  // leaves that one behind.
  ASSERT_TRUE(updates_until(app, [&] { return cameras->read_count(0) >= reads + 2; }));
  int frames = 0;
  {
    const std::scoped_lock lock(seen->slot->mutex);
    // Drops a frame that may have arrived before the flag took effect, and notes the count under
    // the same lock.
    seen->slot->value.reset();
    frames = seen->frames;
  }
  const int later = cameras->read_count(0);
  ASSERT_TRUE(updates_until(app, [&] { return cameras->read_count(0) >= later + 3; }));
  // Both checks are needed: an empty slot alone could mean that the detector had just taken a
  // frame, which the count would show. The lock ends with the test body, before TearDown stops the
  // threads.
  const std::scoped_lock lock(seen->slot->mutex);
  EXPECT_FALSE(seen->slot->value);
  EXPECT_EQ(seen->frames, frames);
}

// Stops soon after a switch was requested, when the old and the new capture may both be under way.
// Both threads must be joined and both cameras released. TearDown stops the captures once more, so
// a second call has to be harmless.
TEST_F(Passthrough, StoppingAtExitJoinsEveryCapture) {
  build({.passthrough_mode = true},
        {camera("USB Camera", "/dev/video0", solid_frame(64, 48, {0, 0, 255})),
         camera("HD Webcam", "/dev/video1", solid_frame(64, 48, {255, 0, 0}))});
  app.update();
  settings().passthrough_camera_uid = "1";
  app.update();
  stop_all_passthrough_captures(state());
  EXPECT_EQ(concurrency::testing::threads_named(kCameraThread), 0u);
  EXPECT_FALSE(cameras->is_held(0));
  EXPECT_FALSE(cameras->is_held(1));
}

TEST_F(Passthrough, ThePreparedExitJoinsTheCameraThread) {
  build({.passthrough_mode = true},
        {camera("USB Camera", "/dev/video0", solid_frame(64, 48, {0, 0, 255}))});
  app.insert_resource(ar_bridge::idle_ar_bridge());
  app.add_plugins(shutdown::ShutdownPlugin{});
  ASSERT_TRUE(updates_until(app, [&] { return shows_picture(); }));
  // Lowered first, so that a raised flag can only come from this exit; the exchange below lowers
  // it again for later tests.
  shutdown::exit_prepared().store(false);
  app.world().write_message(engine::AppExit::success());
  // This single update must handle the exit message and join the camera thread; the checks below
  // run before TearDown could do it.
  app.update();
  EXPECT_TRUE(shutdown::exit_prepared().exchange(false));
  EXPECT_EQ(concurrency::testing::threads_named(kCameraThread), 0u);
  EXPECT_FALSE(cameras->is_held(0));
}

}  // namespace
}  // namespace orvale::plugins::passthrough
