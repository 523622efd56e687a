/*
 * Builds the scene that the runner tests share and checks the pixels they read back. build_scene
 * fills an app with plugins, one camera and the panel material; spawn_panel adds something to look
 * at. OffscreenSceneTest runs this in its constructor, creates the host in SetUp and drops it in
 * TearDown before reading the error count. Between those, tests draw with frames, find a world
 * point's pixel with on_screen and compare it with near_color.
 */
#include "scene_support.h"

#include <cmath>
#include <cstdlib>

#include <fmt/core.h>

#include "engine_window/render_plugin.h"
#include "engine_window/render_status.h"

namespace engine_window::testing {

engine::Image solid_image(std::uint32_t width, std::uint32_t height, Rgba color) {
  return *engine::Image::filled(width, height, engine::ImageFormat::rgba8_srgb, color);
}

engine::Image quadrant_image(std::uint32_t width, std::uint32_t height) {
  engine::Image image = solid_image(width, height, kRed);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // Halves round down, so with an odd size the extra column or row belongs to the right or
      // bottom: at width 5, columns 0 and 1 are left and 2 to 4 are right.
      const bool right = x >= width / 2;
      const bool bottom = y >= height / 2;
      const Rgba color = bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
      // Pixels lie row by row, four bytes each. In a 64 x 36 image, pixel (40, 20) is right and
      // bottom, so yellow goes to byte (20 * 64 + 40) * 4 = 5280.
      std::copy(color.begin(), color.end(), image.pixels.begin() + (y * width + x) * 4);
    }
  }
  return image;
}

void build_scene(engine::App& app, std::uint32_t width, std::uint32_t height) {
  engine::Window window;
  window.title = "engine_window test";
  window.resolution = {width, height, 1.0f};
  app.add_plugins(engine::ScenePlugins{window}, RenderPlugin{});
  // Zero alpha lets a test tell pixels nothing has drawn on from drawn ones by the alpha channel
  // alone.
  app.insert_resource(engine::ClearColor{engine::Color::linear_rgba(0, 0, 0, 0)});
  engine::add_material<PanelMaterial>(app);
  register_material<PanelMaterial>(app, renderer::testing::corner_cut_pipeline());
  engine::PerspectiveProjection perspective;
  perspective.fov = glm::radians(60.0f);
  app.world().spawn(engine::Camera{}, engine::Camera3d{}, engine::Projection{perspective},
                    engine::Transform::from_xyz(0, 0, 3).looking_at({0, 0, 0}, {0, 1, 0}));
}

engine::Entity scene_camera(engine::App& app) {
  // Needs exactly one entity with Camera3d. Cameras that a test adds for other targets must go
  // without it, or the lookup of the scene's own camera is no longer unique.
  return *app.world().query<engine::Entity, engine::With<engine::Camera3d>>().single();
}

Panel spawn_panel(engine::App& app, engine::Handle<engine::Image> texture) {
  engine::World& world = app.world();
  Panel panel;
  panel.mesh =
      world.resource_mut<engine::Assets<engine::Mesh>>().add(engine::Mesh::rectangle(1.6f, 0.9f));
  panel.material = world.resource_mut<engine::Assets<PanelMaterial>>().add(
      PanelMaterial{{0.05f}, std::move(texture)});
  panel.entity =
      world.spawn(engine::Mesh3d{panel.mesh}, engine::MeshMaterial3d<PanelMaterial>{panel.material},
                  engine::Transform{});
  return panel;
}

glm::vec2 on_screen(engine::App& app, glm::vec3 point) {
  engine::World& world = app.world();
  const engine::Entity camera = scene_camera(app);
  const auto at = engine::world_to_viewport(*world.get<engine::Camera>(camera),
                                            *world.get<engine::Projection>(camera),
                                            *world.get<engine::GlobalTransform>(camera), point);
  EXPECT_TRUE(at.has_value());
  // A point without a screen position has already failed the test above; the fallback only lets
  // the caller carry on without reading an empty result.
  return at.value_or(glm::vec2(-1.0f));
}

::testing::AssertionResult near_color(const renderer::Image& image, glm::vec2 at, Rgba expected,
                                      int tolerance) {
  const Rgba seen = pixel_at(image, at);
  for (int c = 0; c < 4; ++c) {
    // Alpha counts like the colours. The difference may be negative, hence the abs: 252 seen
    // against 255 expected is 3 off and fails at the default tolerance of 2, while 253 passes.
    if (std::abs(int{seen[c]} - int{expected[c]}) > tolerance) {
      return ::testing::AssertionFailure() << fmt::format(
                 "pixel ({:.1f}, {:.1f}) is {}, expected {}", at.x, at.y,
                 renderer::testing::describe(seen), renderer::testing::describe(expected));
    }
  }
  return ::testing::AssertionSuccess();
}

const GpuAssetCache& gpu_assets(engine::App& app) {
  return app.sub_app(engine::RenderApp).world().resource<GpuAssetCache>();
}

void save_png_if_asked(const renderer::Image& image) {
  const char* folder = std::getenv("TARN_RENDERER_PNG_DIR");
  if (folder == nullptr) return;
  // GoogleTest has a current test only while one runs, so call this from a test or its fixture.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  (void)renderer::write_png(
      image, fmt::format("{}/{}.{}.png", folder, test->test_suite_name(), test->name()));
}

OffscreenSceneTest::OffscreenSceneTest(const OffscreenOptions& offscreen) : options(offscreen) {
  // Set on the copy, whatever the caller passed, because TearDown's error count means nothing
  // without the layer. The plugin and the host both get this same copy.
  options.gpu.validation = true;
  build_scene(app, options.width, options.height);
  app.add_plugins(OffscreenRunnerPlugin{options});
}

void OffscreenSceneTest::SetUp() {
  auto made = OffscreenHost::create(app, options);
  // A fatal failure here skips the test body, but TearDown still runs, with an empty host.
  ASSERT_TRUE(made) << made.error().message;
  host = std::move(*made);
}

void OffscreenSceneTest::TearDown() {
  // The host goes first so that errors raised while it shuts down can still be counted.
  host.reset();
  const auto* status = app.world().get_resource<RenderStatus>();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->validation_errors, 0u) << "the validation layer reported errors";
}

renderer::Image OffscreenSceneTest::frames(int count) {
  for (int i = 0; i < count; ++i)
    EXPECT_FALSE(host->frame().has_value());
  auto image = host->read_back();
  EXPECT_TRUE(image) << image.error().message;
  // An empty image is returned after the failure is recorded, so callers that go on to check
  // colours do so in a test that has already failed.
  if (!image) return {};
  save_png_if_asked(*image);
  return *image;
}

engine::Assets<engine::Image>& OffscreenSceneTest::images() {
  return app.world().resource_mut<engine::Assets<engine::Image>>();
}

engine::Assets<engine::Mesh>& OffscreenSceneTest::meshes() {
  return app.world().resource_mut<engine::Assets<engine::Mesh>>();
}

}  // namespace engine_window::testing
