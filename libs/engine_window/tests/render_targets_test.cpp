// Cameras that draw into something else than a window: the layers of an image owned outside the
// renderer (a stand-in for an XR swapchain image) through the table of manual texture views, and
// render textures sampled by the same frame.

#include <gtest/gtest.h>

#include "engine_window/render_plugin.h"
#include "engine_window/render_status.h"
#include "scene_support.h"

namespace engine_window::testing {
namespace {

constexpr std::uint32_t kWidth = 160;
constexpr std::uint32_t kHeight = 120;

class RenderTargetsTest : public OffscreenSceneTest {
 protected:
  RenderTargetsTest() : OffscreenSceneTest({.width = kWidth, .height = kHeight}) {}

  renderer::Renderer& renderer() {
    return *app.sub_app(engine::RenderApp)
                .world()
                .get_main_thread_resource_mut<RenderDevice>()
                ->renderer;
  }
  // A camera at (0, 0, 3) looking at the origin (or away from it), clearing with `clear`.
  engine::Entity spawn_camera(engine::RenderTarget target, engine::Color clear, bool away,
                              int order = 0) {
    engine::PerspectiveProjection perspective;
    perspective.fov = glm::radians(60.0f);
    const glm::vec3 look_at = away ? glm::vec3(0, 0, 6) : glm::vec3(0);
    return app.world().spawn(engine::Camera{.order = order,
                                            .clear_color = engine::ClearColorConfig::custom(clear),
                                            .target = target},
                             engine::Projection{perspective},
                             engine::Transform::from_xyz(0, 0, 3).looking_at(look_at, {0, 1, 0}));
  }
};

TEST_F(RenderTargetsTest, TwoCamerasDrawIntoTheLayersOfAnExternalImageInTheWindowsSubmission) {
  spawn_panel(app, images().add(solid_image(8, 8, kGreen)));
  const renderer::GpuContext& gpu = *renderer().context();
  const renderer::testing::OwnImage swapchain_image = renderer::testing::create_own_image(
      gpu.physical_device(), gpu.device(), {kWidth, kHeight}, 2,
      VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT);
  constexpr engine::ManualTextureViewHandle kLeft{0xC9B194F2u};
  constexpr engine::ManualTextureViewHandle kRight{0xC9B194F3u};
  auto& views = app.world().resource_mut<ManualTextureViews>();
  for (std::uint32_t layer : {0u, 1u}) {
    views.insert(layer == 0 ? kLeft : kRight,
                 {swapchain_image.image, VK_FORMAT_R8G8B8A8_UNORM, {kWidth, kHeight}, layer, 2});
  }
  spawn_camera(kLeft, engine::Color::srgba(1, 0, 0), false);
  spawn_camera(kRight, engine::Color::srgba(0, 0, 1), true);

  ASSERT_FALSE(host->frame().has_value());  // the panel's copies reach the GPU
  const std::uint64_t before = renderer().submissions();
  ASSERT_FALSE(host->frame().has_value());
  EXPECT_EQ(renderer().submissions(), before + 1) << "three passes, one submission";

  const ViewTargets& targets = app.sub_app(engine::RenderApp).world().resource<ViewTargets>();
  auto left_target = targets.manual_target(kLeft);
  auto right_target = targets.manual_target(kRight);
  ASSERT_TRUE(left_target && right_target);
  auto left = renderer().read_back(*left_target);
  auto right = renderer().read_back(*right_target);
  auto window = host->read_back();
  ASSERT_TRUE(left && right && window);
  const glm::vec2 centre(kWidth / 2.0f, kHeight / 2.0f);
  EXPECT_TRUE(near_color(*left, centre, kGreen)) << "layer 0 sees the panel";
  EXPECT_TRUE(near_color(*left, {2, 2}, kRed)) << "around it, layer 0's clear colour";
  EXPECT_TRUE(near_color(*right, centre, kBlue)) << "layer 1 looks away";
  EXPECT_TRUE(near_color(*window, centre, kGreen)) << "the window's camera";
  EXPECT_TRUE(near_color(*window, {2, 2}, kClear));
  ASSERT_TRUE(renderer().finish());
  app.sub_app(engine::RenderApp).world().resource_mut<ViewTargets>().release();
  renderer::testing::destroy_own_image(gpu.device(), swapchain_image);
}

TEST_F(RenderTargetsTest, ARenderTextureIsDrawnBeforeThePassesThatSampleIt) {
  // The panel shows an image that a camera draws into; in that camera's own pass the panel,
  // which would sample the image being drawn, is left out.
  auto drawn_into = images().add(solid_image(64, 48, kClear));
  spawn_panel(app, drawn_into);
  spawn_camera(drawn_into, engine::Color::srgba(1, 1, 0), false);
  const renderer::Image image = frames(3);
  EXPECT_TRUE(near_color(image, on_screen(app, {-0.7f, 0.0f, 0.0f}), kYellow))
      << "the panel shows the render texture's clear colour";
}

}  // namespace
}  // namespace engine_window::testing
