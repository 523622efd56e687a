// A press on a panel outlines it: drawn offscreen on lavapipe, the read-back frame holds CSS
// green along the panel's four edges and nothing anywhere else.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "data/curved_panel_mesh.h"
#include "desktop_testing/fake_display_settings.h"
#include "desktop_testing/fake_monitor_source.h"
#include "desktop_testing/fake_window_source.h"
#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/offscreen_runner.h"
#include "engine_window/render_status.h"
#include "plugins/panel_pointer/panel_pointer.h"

namespace orvale::plugins::panel_pointer {
namespace {

constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 240;

// The distance from a point to the segment a–b.
float distance_to_segment(glm::vec2 point, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 along = b - a;
  // t is limited to 0..1, so a point past either end is measured to that end and not to the
  // endless line. The ends must differ: with a equal to b the division is 0 / 0.
  const float t = std::clamp(glm::dot(point - a, along) / glm::dot(along, along), 0.0f, 1.0f);
  return glm::length(point - (a + along * t));
}

TEST(HighlightOnScreen, APressedPanelIsOutlinedInGreenAlongItsFourEdges) {
  const engine_window::OffscreenOptions options{
      .width = kWidth, .height = kHeight, .gpu = {.validation = true}};
  engine::Window window;
  // The window has the size of the offscreen image at scale 1, so viewport points can be compared
  // with pixels directly.
  window.resolution = {kWidth, kHeight, 1.0f};
  engine::App app;
  app.add_plugins(engine::ScenePlugins{window}, engine_window::OffscreenRunnerPlugin{options});
  // Cleared to alpha 0, so that an undrawn pixel can be told from a drawn black one below.
  app.insert_resource(engine::ClearColor{engine::Color::linear_rgba(0, 0, 0, 0)})
      .insert_resource(data::AppState{})
      .insert_resource(
          data::make_desktop(std::make_unique<desktop::testing::FakeMonitorSource>(),
                             std::make_unique<desktop::testing::FakeWindowSource>(),
                             std::make_unique<desktop::testing::FakeDisplaySettings>()))
      .add_plugins(PanelPointerPlugin{});
  const engine::Entity camera =
      app.world().spawn(engine::Camera{}, engine::Camera3d{}, engine::Projection{},
                        engine::Transform::from_xyz(0, 0, 5).looking_at({0, 0, 0}, {0, 1, 0}));
  // A panel without a material: only its outline is drawn.
  data::VideoRendererInfo info;
  info.rendering_window.width = 1920;
  info.rendering_window.height = 1080;
  info.panel_size = {2.0f, 1.125f};
  info.mesh = app.world().resource_mut<engine::Assets<engine::Mesh>>().add(
      data::build_curved_panel_mesh(2.0f, 1.125f, 0.0f));
  engine::Transform place;
  // A half turn about the x axis (w is about 0, x is 1): the corner (1, 0.5625) lands at (1,
  // -0.5625). The expected corners below go through the same transform.
  place.rotation = glm::quat(-4.371139e-8f, 1.0f, 0.0f, 0.0f);
  const engine::Entity panel =
      app.world().spawn(engine::Mesh3d{info.mesh}, place, data::GpuVideoRenderer{}, info);
  {
    // The host lives in its own block, so it is destroyed before the app, and the validation count
    // at the end is read after its teardown.
    auto host = engine_window::OffscreenHost::create(app, options);
    ASSERT_TRUE(host) << host.error().message;
    ASSERT_FALSE((*host)->frame().has_value());
    // The press goes to the middle of the image; the camera looks straight at the origin, where
    // the panel has its centre, so it lands on the panel.
    app.world().write_message(engine::PointerInput{engine::PointerInput::Action::press,
                                                   engine::PointerButton::primary,
                                                   {kWidth / 2.0f, kHeight / 2.0f}});
    for (int i = 0; i < 3; ++i)
      ASSERT_FALSE((*host)->frame().has_value());
    // Checked before the pixels, so that a press which missed the panel is told apart from an
    // outline that was not drawn.
    ASSERT_EQ(app.world().resource<data::AppState>().selected_display, panel);
    const auto image = (*host)->read_back();
    ASSERT_TRUE(image) << image.error().message;

    // The panel's corners on screen.
    std::array<glm::vec2, 4> corners;
    const glm::vec2 half = info.panel_size / 2.0f;
    // The corners go round the rectangle in order, so each corner and the next bound one edge, and
    // (3 + 1) % 4 joins the last back to the first.
    const std::array<glm::vec3, 4> local = {
        glm::vec3(-half.x, -half.y, 0), glm::vec3(half.x, -half.y, 0), glm::vec3(half.x, half.y, 0),
        glm::vec3(-half.x, half.y, 0)};
    for (std::size_t i = 0; i < 4; ++i) {
      const auto seen = engine::world_to_viewport(
          *app.world().get<engine::Camera>(camera), *app.world().get<engine::Projection>(camera),
          *app.world().get<engine::GlobalTransform>(camera),
          glm::vec3(place.compute_matrix() * glm::vec4(local[i], 1.0f)));
      ASSERT_TRUE(seen.has_value());
      corners[i] = *seen;
    }
    std::array<int, 4> green_near_edge{};
    int elsewhere = 0;
    for (std::uint32_t y = 0; y < kHeight; ++y) {
      for (std::uint32_t x = 0; x < kWidth; ++x) {
        const auto pixel = image->pixel(x, y);
        if (pixel[3] == 0) continue;
        // Distances are measured from the pixel's centre, half a pixel in from its corner.
        const glm::vec2 at(x + 0.5f, y + 0.5f);
        bool near_an_edge = false;
        for (std::size_t edge = 0; edge < 4; ++edge) {
          // A pixel close to a corner can lie within 2.5 px of two edges and then counts for both.
          // One near an edge in another colour adds neither to the green counts nor to
          // `elsewhere`.
          if (distance_to_segment(at, corners[edge], corners[(edge + 1) % 4]) > 2.5f) continue;
          near_an_edge = true;
          const bool green = pixel[0] <= 2 && std::abs(pixel[1] - 128) <= 2 && pixel[2] <= 2;
          green_near_edge[edge] += green ? 1 : 0;
        }
        elsewhere += near_an_edge ? 0 : 1;
      }
    }
    for (std::size_t edge = 0; edge < 4; ++edge) {
      // The bound grows with the edge's length on screen: an edge of 100 px needs more than 90
      // green pixels near it.
      const float length = glm::distance(corners[edge], corners[(edge + 1) % 4]);
      EXPECT_GT(green_near_edge[edge], static_cast<int>(length * 0.9f)) << "edge " << edge;
    }
    EXPECT_EQ(elsewhere, 0) << "nothing drawn away from the outline";
  }
  EXPECT_EQ(app.world().resource<engine_window::RenderStatus>().validation_errors, 0u);
}

}  // namespace
}  // namespace orvale::plugins::panel_pointer
