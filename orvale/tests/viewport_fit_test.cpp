// The fit of the panels to the engine window with native head tracking: the scale and centre
// from the baselines, the camera's fixed place, the meshes replaced in place, and when the
// per-frame refit runs.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/curved_panel_mesh.h"
#include "panel_scene.h"
#include "plugins/rendering_window_manager/viewport_fit.h"

namespace orvale::plugins::rendering_window_manager {
namespace {

using testing::PanelScene;

constexpr float kHalfFov = 25.0f * 0.017453292f * 0.5f;

engine::Entity window(PanelScene& scene, std::uint32_t width, std::uint32_t height) {
  engine::Window window;
  window.resolution.physical_width = width;
  window.resolution.physical_height = height;
  return scene.app.world().spawn(std::move(window), engine::PrimaryWindow{});
}

engine::Entity baselined(PanelScene& scene, std::uint32_t id, NativeViewportBaseline baseline) {
  const engine::Entity panel =
      scene.stand({.id = id, .transform = engine::Transform::from_xyz(9.0f, 9.0f, 9.0f)});
  scene.app.world().insert(panel, baseline);
  return panel;
}

std::size_t modified_events(PanelScene& scene, engine::AssetId<engine::Mesh> mesh) {
  std::size_t count = 0;
  for (const auto& event :
       scene.app.world().resource_mut<engine::Assets<engine::Mesh>>().take_events()) {
    if (event.id == mesh && event.kind == engine::AssetEvent<engine::Mesh>::Kind::modified) ++count;
  }
  return count;
}

glm::vec3 extent(const engine::Mesh& mesh) {
  return mesh.compute_aabb()->half_extents * 2.0f;
}

TEST(ViewportFit, OnePanelIsCentredAndFillsNinetyEightPercentOfTheBindingExtent) {
  struct Case {
    std::string name;
    std::uint32_t width, height;
    bool width_binds;
  };
  for (const Case& test :
       {Case{"1920×1080", 1920, 1080, true}, Case{"1 pixel high", 1920, 1, false}}) {
    SCOPED_TRACE(test.name);
    PanelScene scene;
    window(scene, test.width, test.height);
    const engine::Entity camera = scene.camera(engine::Transform::from_xyz(1, 2, 3));
    const engine::Entity panel = baselined(scene, 1, {2.0f, 1.0f, 3.0f, 1.0f, 0.0f});
    const engine::Handle<engine::Mesh> mesh = scene.info(panel).mesh;
    const engine::Transform before = scene.transform(panel);
    (void)modified_events(scene, mesh.id());

    const std::string out = scene.fire(data::FitDisplaysToViewportTrigger{});

    const float aspect = static_cast<float>(test.width) / static_cast<float>(test.height);
    const float visible_w = 10.0f * aspect * std::tan(kHalfFov);
    const float visible_h = 10.0f * std::tan(kHalfFov);
    const glm::vec2 size = scene.info(panel).panel_size;
    if (test.width_binds) {
      EXPECT_NEAR(size.x, 0.98f * visible_w, 1e-4f);
      EXPECT_LT(size.y, 0.98f * visible_h);
    } else {
      EXPECT_NEAR(size.y, 0.98f * visible_h, 1e-4f);
    }
    EXPECT_FLOAT_EQ(size.x, 2.0f * size.y) << "the baseline's aspect";
    const engine::Transform& fitted = scene.transform(panel);
    EXPECT_EQ(fitted.translation, glm::vec3(0.0f));
    EXPECT_EQ(fitted.rotation, before.rotation);
    EXPECT_EQ(fitted.scale, before.scale);

    EXPECT_EQ(scene.info(panel).mesh, mesh) << "replaced in place";
    EXPECT_EQ(modified_events(scene, mesh.id()), 1u);
    const engine::Mesh* rebuilt =
        scene.app.world().resource<engine::Assets<engine::Mesh>>().get(mesh);
    const glm::vec3 expected =
        extent(data::build_curved_panel_mesh(size.x, size.y, scene.info(panel).curvature));
    EXPECT_NEAR(glm::distance(extent(*rebuilt), expected), 0.0f, 1e-5f);
    EXPECT_NEAR(extent(*rebuilt).y, size.y, 1e-5f);

    EXPECT_EQ(scene.transform(camera).translation, glm::vec3(0.0f, 0.0f, 5.0f));
    const glm::vec3 forward = scene.transform(camera).forward();
    EXPECT_NEAR(forward.z, -1.0f, 1e-6f);
    EXPECT_EQ(scene.app.world().resource<NativeViewportFitTracker>().last_fit,
              glm::uvec2(test.width, test.height));
    EXPECT_NE(out.find(fmt::format("Fixed display viewport fit: window={}x{}, aspect={:.2f}, "
                                   "bbox=2.00x1.00, ",
                                   test.width, test.height, aspect)),
              std::string::npos)
        << out;
  }
}

TEST(ViewportFit, TwoPanelsKeepTheirGapInScaleAroundTheOrigin) {
  PanelScene scene;
  window(scene, 1920, 1080);
  const engine::Entity left = baselined(scene, 1, {2.0f, 1.0f, 10.0f, 0.0f, 0.5f});
  const engine::Entity right = baselined(scene, 2, {2.0f, 1.0f, 12.5f, 0.0f, 0.5f});
  scene.fire(data::FitDisplaysToViewportTrigger{});
  const float scale = scene.info(left).panel_size.x / 2.0f;
  EXPECT_NEAR(scene.transform(left).translation.x, -1.25f * scale, 1e-5f);
  EXPECT_NEAR(scene.transform(right).translation.x, 1.25f * scale, 1e-5f);
  EXPECT_NEAR(scene.transform(left).translation.z, 0.5f * scale, 1e-5f);
  EXPECT_NEAR(4.5f * scale, 0.98f * 10.0f * (1920.0f / 1080.0f) * std::tan(kHalfFov), 1e-4f);
}

TEST(ViewportFit, WithoutABaselineOrAWindowSizeNothingMoves) {
  PanelScene scene;
  const engine::Entity window_entity = window(scene, 1920, 1080);
  const engine::Transform camera_at = engine::Transform::from_xyz(1, 2, 3);
  const engine::Entity camera = scene.camera(camera_at);
  const engine::Transform panel_at = engine::Transform::from_xyz(4, 5, 6);
  const engine::Entity panel = scene.stand({.id = 1, .transform = panel_at});
  EXPECT_EQ(scene.fire(data::FitDisplaysToViewportTrigger{}), "");
  EXPECT_EQ(scene.transform(camera).translation, camera_at.translation);
  EXPECT_EQ(scene.transform(panel).translation, panel_at.translation);
  auto& tracker = scene.app.world().resource_mut<NativeViewportFitTracker>();
  EXPECT_EQ(tracker.last_fit, glm::uvec2(1920, 1080)) << "the size is noted all the same";

  // A minimised window: no fit, and the tracker keeps its value.
  tracker.last_fit = glm::uvec2(640, 480);
  scene.app.world().insert(panel, NativeViewportBaseline{2.0f, 1.0f, 0.0f, 0.0f, 0.0f});
  scene.app.world().get<engine::Window>(window_entity)->resolution.physical_width = 0;
  EXPECT_EQ(scene.fire(data::FitDisplaysToViewportTrigger{}), "");
  EXPECT_EQ(scene.transform(panel).translation, panel_at.translation);
  EXPECT_EQ(tracker.last_fit, glm::uvec2(640, 480));
}

TEST(ViewportFit, TheRefitRunsOnceForANewSizeAndAgainAfterEveryResize) {
  PanelScene scene({.native_3dof = true});
  const engine::Entity window_entity = window(scene, 1920, 1080);
  const engine::Entity panel = baselined(scene, 1, {2.0f, 1.0f, 3.0f, 1.0f, 0.0f});
  const auto move_away = [&] {
    scene.app.world().get<engine::Transform>(panel)->translation = glm::vec3(7.0f);
  };
  const auto fitted = [&] { return scene.transform(panel).translation == glm::vec3(0.0f); };
  auto& tracker = [&]() -> NativeViewportFitTracker& {
    return scene.app.world().resource_mut<NativeViewportFitTracker>();
  }();

  scene.app.update();
  EXPECT_TRUE(fitted()) << "the cleared tracker fits";
  EXPECT_EQ(tracker.last_fit, glm::uvec2(1920, 1080));

  move_away();
  scene.app.update();
  EXPECT_FALSE(fitted()) << "same size, no resize: no fit";

  scene.app.world().write_message(engine::WindowResized{window_entity, 1920.0f, 1080.0f});
  scene.app.update();
  EXPECT_TRUE(fitted()) << "a resize to the same size refits";

  move_away();
  scene.app.world().get<engine::Window>(window_entity)->resolution.physical_width = 0;
  scene.app.world().write_message(engine::WindowResized{window_entity, 0.0f, 1080.0f});
  scene.app.update();
  EXPECT_FALSE(fitted()) << "width 0 never fits";
  EXPECT_EQ(tracker.last_fit, glm::uvec2(1920, 1080));

  scene.app.world().get<engine::Window>(window_entity)->resolution.physical_width = 1280;
  scene.app.update();
  EXPECT_TRUE(fitted()) << "a size unlike the tracked one refits";
  EXPECT_EQ(tracker.last_fit, glm::uvec2(1280, 1080));
}

TEST(ViewportFit, TheRefitIsAddedOnlyWithNativeHeadTracking) {
  PanelScene scene;
  window(scene, 1920, 1080);
  const engine::Entity panel = baselined(scene, 1, {2.0f, 1.0f, 3.0f, 1.0f, 0.0f});
  scene.app.update();
  EXPECT_EQ(scene.transform(panel).translation, glm::vec3(9.0f));
  EXPECT_FALSE(scene.app.world().resource<NativeViewportFitTracker>().last_fit);
}

}  // namespace
}  // namespace orvale::plugins::rendering_window_manager
