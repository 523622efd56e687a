// The camera over the panels: zooming out to their mean, and a new field of view that resizes
// and re-spaces the panels, scales their depths by its ratio to the last one, is stored, and is
// reported to the UI host while glasses are connected.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "logging_testing/log_capture.h"
#include "panel_scene.h"
#include "persistent_resources/glass_state_resource.h"
#include "plugins/rendering_window_manager/camera_view.h"

namespace orvale::plugins::rendering_window_manager {
namespace {

using testing::PanelScene;

// The pair keeps the 16:9 shape of a 1920×1080 display: 3.3333335 × 9 / 16 = 1.875. Size grows
// linearly with the angle, so the tests at 50° expect exactly twice this, 6.666667 × 3.75.
constexpr float kWidth25 = 3.3333335f;
constexpr float kHeight25 = 1.8750001f;

// Compares within a few units in the last place, because the expected sizes are decimal literals
// rounded by hand.
void expect_size(glm::vec2 seen, glm::vec2 expected) {
  EXPECT_FLOAT_EQ(seen.x, expected.x);
  EXPECT_FLOAT_EQ(seen.y, expected.y);
}

TEST(ZoomOut, TheCameraStandsEightInFrontOfThePanelsMean) {
  PanelScene scene;
  engine::Transform start = engine::Transform::from_xyz(1.0f, 1.0f, 1.0f);
  // The camera is turned so that the test can tell an offset along the world's z axis from one
  // along the view direction, and can see that the zoom leaves the rotation alone.
  start.rotation = glm::angleAxis(0.5f, glm::vec3(0.0f, 1.0f, 0.0f));
  const engine::Entity camera = scene.camera(start);
  EXPECT_EQ(scene.fire(data::ZoomOutCameraTrigger{}), "Zooming out camera\n");
  EXPECT_EQ(scene.transform(camera).translation, start.translation) << "no panel: it stays";

  scene.stand({.id = 1, .transform = engine::Transform::from_xyz(0.0f, 0.0f, 0.0f)});
  scene.stand({.id = 2, .transform = engine::Transform::from_xyz(4.0f, 0.0f, -2.0f)});
  scene.fire(data::ZoomOutCameraTrigger{});
  // The mean of (0, 0, 0) and (4, 0, -2) is (2, 0, -1); eight more on z gives 7. The camera's own
  // turn plays no part.
  EXPECT_EQ(scene.transform(camera).translation, glm::vec3(2.0f, 0.0f, 7.0f));
  EXPECT_EQ(scene.transform(camera).rotation, start.rotation);

  // The panels still stand, so a zoom would have a target at (2, 0, 7); the second camera staying
  // at (1, 1, 1) is therefore due to the number of cameras.
  const engine::Entity second = scene.camera(start);
  scene.fire(data::ZoomOutCameraTrigger{});
  EXPECT_EQ(scene.transform(second).translation, start.translation) << "two cameras: none moves";
}

// A head position after the zoom moves the camera from where the zoom put it.
TEST(ZoomOut, PositionalTrackingGoesOnFromTheNewPlace) {
  PanelScene scene;
  const engine::Entity camera = scene.camera(engine::Transform::from_xyz(0.0f, 0.0f, 1.0f));
  scene.stand({.id = 1, .transform = engine::Transform::from_xyz(2.0f, 1.0f, -3.0f)});
  auto& runtime = scene.app.world().resource_mut<data::GlassStateRuntime>();
  // The head is already half a unit from its origin when the zoom comes, so a zoom that moved just
  // the camera would leave this offset in the tracking state.
  runtime.six_dof_position = glm::vec3(0.5f, 0.0f, 0.0f);
  runtime.six_dof_origin = glm::vec3(0.0f);
  runtime.six_dof_base_translation = glm::vec3(0.0f, 0.0f, 1.0f);
  scene.fire(data::ZoomOutCameraTrigger{});
  EXPECT_EQ(scene.transform(camera).translation, glm::vec3(2.0f, 1.0f, 5.0f));
  const auto& after = scene.app.world().resource<data::GlassStateRuntime>();
  // The origin takes the current head position and the base takes the camera's new place. Position
  // minus origin is then zero, so a head that has not moved since the zoom adds no offset to the
  // new base.
  EXPECT_EQ(after.six_dof_origin, glm::vec3(0.5f, 0.0f, 0.0f));
  EXPECT_EQ(after.six_dof_base_translation, glm::vec3(2.0f, 1.0f, 5.0f));
}

// Two panels of 1920×1080 displays sized at 25°, at these places.
struct Pair {
  engine::Entity left;
  engine::Entity right;
};
Pair stand_pair(PanelScene& scene, glm::vec3 left, glm::vec3 right) {
  return {scene.stand({.id = 1, .transform = engine::Transform::from_translation(left)}),
          scene.stand({.id = 2, .transform = engine::Transform::from_translation(right)})};
}

// Reads the settings file itself, not the resource in memory, so it proves that a save took place.
// A file that is absent or lacks the key gives NAN, which equals nothing and so fails the
// comparisons made with it. The number is read up to the first character that cannot belong to it.
float stored_fov(PanelScene& scene) {
  std::ifstream file(testing::storage_under(scene.home.path()) / "app_settings.json");
  std::stringstream text;
  text << file.rdbuf();
  const std::string key = "\"camera_fov_angle\": ";
  const std::size_t at = text.str().find(key);
  return at == std::string::npos ? NAN : std::stof(text.str().substr(at + key.size()));
}

TEST(CameraFov, ADoubledFieldOfViewDoublesThePanelsAndTheirDepthsAndKeepsTheGap) {
  PanelScene scene;
  const engine::Entity camera = scene.camera();
  // The panels are equally wide, so centres one width plus 0.1 apart leave 0.1 between their
  // edges. The depths differ to show that each is scaled by itself.
  const Pair pair = stand_pair(scene, {0.0f, 0.0f, -1.0f}, {kWidth25 + 0.1f, 0.0f, -1.5f});
  // The handle is kept to show that the panel still uses the same mesh asset afterwards. The
  // events raised by standing the panels are then taken away, so that the count below covers the
  // new field of view alone.
  const engine::Handle<engine::Mesh> mesh = scene.info(pair.right).mesh;
  (void)scene.app.world().resource_mut<engine::Assets<engine::Mesh>>().take_events();

  scene.fire(data::UpdateCameraFovTrigger{50.0f});

  expect_size(scene.info(pair.left).panel_size, {6.666667f, 3.75f});
  expect_size(scene.info(pair.right).panel_size, {6.666667f, 3.75f});
  // The ratio is 50 / 25 = 2, so depth -1 becomes -2 and, for the right panel, -1.5 becomes -3.
  EXPECT_EQ(scene.transform(pair.left).translation, glm::vec3(0.0f, 0.0f, -2.0f));
  EXPECT_FLOAT_EQ(scene.transform(pair.right).translation.x, 6.666667f + 0.1f);
  EXPECT_EQ(scene.transform(pair.right).translation.z, -3.0f);
  EXPECT_EQ(scene.info(pair.right).mesh, mesh) << "replaced in place";
  // One event for this mesh means its content was written once; the handle comparison above cannot
  // show whether the content changed at all.
  std::size_t modified = 0;
  for (const auto& event :
       scene.app.world().resource_mut<engine::Assets<engine::Mesh>>().take_events())
    modified += event.id == mesh.id() ? 1 : 0;
  EXPECT_EQ(modified, 1u);

  const engine::Projection* projection = scene.app.world().get<engine::Projection>(camera);
  // The trigger and the settings hold degrees, the projection radians: 50° is about 0.873.
  EXPECT_FLOAT_EQ(projection->perspective()->fov, 50.0f * 0.017453292f);
  EXPECT_EQ(scene.app.world()
                .resource<persistent_resources::Persistent<persistent_resources::AppSettings>>()
                .get()
                .camera_fov_angle,
            50.0f);
  EXPECT_EQ(stored_fov(scene), 50.0f) << "saved";
  EXPECT_EQ(scene.app.world().resource<engine::Messages<ipc_messages::ClientMessage>>().size(), 0u)
      << "no glasses, no report";

  // A reset after the handler stored 25 scales back from the 50 the panels were laid out with.
  scene.app.world()
      .resource_mut<persistent_resources::Persistent<persistent_resources::AppSettings>>()
      .get_mut()
      .camera_fov_angle = 25.0f;
  // The ratio is now 25 / 50 = 0.5, which brings -2 back to -1 and -3 back to -1.5. A ratio taken
  // from the setting just overwritten would be 25 / 25 = 1 and would leave the depths doubled.
  scene.fire(data::UpdateCameraFovTrigger{25.0f});
  EXPECT_EQ(scene.info(pair.left).panel_size, glm::vec2(kWidth25, kHeight25));
  EXPECT_EQ(scene.transform(pair.left).translation.z, -1.0f);
  EXPECT_EQ(scene.transform(pair.right).translation.z, -1.5f);
}

TEST(CameraFov, RowsFormWithinFifteenHundredthsAndHangBelowEachOther) {
  struct Case {
    std::string name;
    float right_y;
    float expected_y;
    float expected_x;
  };
  const float width50 = 6.666667f;
  // In one row the right panel moves from x = 8 to one width plus the gap of 0.1 and takes the
  // row's height of 0. In a row of its own it keeps both x = 8 and y = 0.16.
  const std::vector<Case> cases = {
      {"0.14 apart: one row", 0.14f, 0.0f, width50 + 0.1f},
      {"0.16 apart: two rows", 0.16f, 0.16f, 8.0f},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    PanelScene scene;
    const Pair pair = stand_pair(scene, {0.0f, 0.0f, 0.0f}, {8.0f, test.right_y, 0.0f});
    scene.fire(data::UpdateCameraFovTrigger{50.0f});
    EXPECT_FLOAT_EQ(scene.transform(pair.right).translation.x, test.expected_x);
    EXPECT_FLOAT_EQ(scene.transform(pair.right).translation.y, test.expected_y);
    if (test.right_y > 0.15f) {
      // The upper row keeps its height of 0.16. The centres are half of each panel apart, together
      // 3.75, plus a gap of 0.05, which puts the lower one at -3.64.
      EXPECT_FLOAT_EQ(scene.transform(pair.left).translation.y, 0.16f - 3.75f - 0.05f)
          << "the lower row hangs below the upper one";
    }
  }
}

TEST(CameraFov, NativeHeadTrackingKeepsDepthsAndUpdatesTheBaselines) {
  PanelScene scene({.native_3dof = true});
  const Pair pair = stand_pair(scene, {0.0f, 0.0f, -1.0f}, {8.0f, 0.0f, -1.0f});
  // The baseline starts with its default values, so the numbers checked below must have been
  // written by the handler.
  scene.app.world().insert(pair.right, NativeViewportBaseline{});
  scene.fire(data::UpdateCameraFovTrigger{50.0f});
  // The angle doubles here too, yet the depth stays at -1; the sizes still follow the new angle,
  // and the gap between neighbours is 0.02 instead of 0.1.
  EXPECT_EQ(scene.transform(pair.left).translation.z, -1.0f);
  EXPECT_FLOAT_EQ(scene.transform(pair.right).translation.x, 6.666667f + 0.02f);
  const NativeViewportBaseline* baseline =
      scene.app.world().get<NativeViewportBaseline>(pair.right);
  EXPECT_FLOAT_EQ(baseline->x, 6.666667f + 0.02f);
  EXPECT_EQ(baseline->z, -1.0f);
  expect_size({baseline->width, baseline->height}, {6.666667f, 3.75f});
}

TEST(CameraFov, AStoredZeroGivesTheRatioOne) {
  // With 0 stored as the last angle, 50 / 0 would send the depths to infinity. The ratio falls
  // back to 1, while the sizes, which need no ratio, are still those of 50°.
  PanelScene scene({.app_settings = testing::app_settings_json(0.0f, true)});
  const Pair pair = stand_pair(scene, {0.0f, 0.0f, -1.0f}, {8.0f, 0.0f, -1.0f});
  scene.fire(data::UpdateCameraFovTrigger{50.0f});
  EXPECT_EQ(scene.transform(pair.left).translation.z, -1.0f);
  EXPECT_EQ(scene.transform(pair.right).translation.z, -1.0f);
  expect_size(scene.info(pair.left).panel_size, {6.666667f, 3.75f});
}

TEST(CameraFov, AFieldOfViewOutsideTheOpenHalfTurnIsRefused) {
  // Both ends, 0 and 180, are refused themselves. NaN needs its own case because every ordered
  // comparison with it is false, so a test for values too small or too large would let it pass.
  for (const float fov : {0.0f, -5.0f, std::nanf(""), 180.0f, INFINITY}) {
    SCOPED_TRACE(fov);
    logging::testing::LogCapture log;
    PanelScene scene;
    const engine::Entity camera = scene.camera();
    const Pair pair = stand_pair(scene, {0.0f, 0.0f, -1.0f}, {8.0f, 0.0f, -1.0f});
    scene.fire(data::UpdateCameraFovTrigger{fov});
    EXPECT_EQ(scene.transform(pair.right).translation, glm::vec3(8.0f, 0.0f, -1.0f));
    EXPECT_EQ(scene.info(pair.left).panel_size, glm::vec2(kWidth25, kHeight25));
    EXPECT_EQ(scene.app.world().get<engine::Projection>(camera)->perspective()->fov,
              engine::PerspectiveProjection{}.fov);
    // The refusal must leave everything as it was: panels, projection and the file, which still
    // holds the 25 it started with. One log record tells of each refused value.
    EXPECT_EQ(stored_fov(scene), 25.0f);
    EXPECT_EQ(log.texts("orvale::plugins::rendering_window_manager").size(), 1u);
  }
}

TEST(CameraFov, WithGlassesConnectedTheUiHostHearsTheNewSettings) {
  PanelScene scene;
  // Having this resource in the world is what counts as connected glasses; the earlier test
  // without it saw no message.
  scene.app.insert_resource(persistent_resources::load_glass_state(
      "XREAL Air", testing::storage_under(scene.home.path())));
  scene.fire(data::UpdateCameraFovTrigger{40.0f});
  const auto& state =
      scene.app.world()
          .resource<persistent_resources::Persistent<common_kvo::GlassStatePersistent>>()
          .get();
  // A cursor of 0 reads from the oldest message still held, so a second report or a different one
  // would show up in the comparison.
  std::uint64_t cursor = 0;
  std::vector<ipc_messages::ClientMessage> sent;
  for (const auto& message :
       scene.app.world().resource<engine::Messages<ipc_messages::ClientMessage>>().read(cursor))
    sent.push_back(message);
  EXPECT_EQ(sent, (std::vector<ipc_messages::ClientMessage>{
                      ipc_messages::client_message::GlassesSettingsChanged{{40.0f, state}}}));
}

}  // namespace
}  // namespace orvale::plugins::rendering_window_manager
