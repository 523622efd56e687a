// Frames of whole apps drawn offscreen on lavapipe with the validation layer, read back and
// checked against where the engine's camera math puts things.

#include <algorithm>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine_window/offscreen_runner.h"
#include "engine_window/render_frame.h"
#include "engine_window/render_status.h"
#include "scene_support.h"

namespace engine_window::testing {
namespace {

constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 240;

class OffscreenAppTest : public OffscreenSceneTest {
 protected:
  OffscreenAppTest() : OffscreenSceneTest({.width = kWidth, .height = kHeight}) {}
};

TEST_F(OffscreenAppTest, TexturedPanelShowsWhereTheCameraMathPutsIt) {
  spawn_panel(app, images().add(quadrant_image(64, 36)));
  const renderer::Image image = frames(2);

  struct Probe {
    const char* what;
    glm::vec3 world;
    Rgba expected;
  };
  // The probes fit a panel 1.6 wide and 0.9 high around the origin, so (±0.4, ±0.225) are the
  // middles of its quadrants. World y points up: an image drawn upside down would swap red with
  // blue. The corner probe lies only 0.005 inside both edges, so finding the clear colour there
  // means the corner was cut.
  const Probe probes[] = {
      {"top-left quadrant", {-0.4f, 0.225f, 0}, kRed},
      {"top-right quadrant", {0.4f, 0.225f, 0}, kGreen},
      {"bottom-left quadrant", {-0.4f, -0.225f, 0}, kBlue},
      {"bottom-right quadrant", {0.4f, -0.225f, 0}, kYellow},
      {"inside the top edge", {-0.3f, 0.44f, 0}, kRed},
      {"cut-off corner", {-0.795f, 0.445f, 0}, kClear},
      {"beside the panel", {1.0f, 0.0f, 0}, kClear},
  };
  for (const Probe& probe : probes) {
    EXPECT_TRUE(near_color(image, on_screen(app, probe.world), probe.expected)) << probe.what;
  }
}

TEST_F(OffscreenAppTest, ReversedDepthHidesFarBehindNearAndReachesAHundredMetres) {
  // Spawned first, the far panel is drawn first: only the depth test keeps it behind.
  const Panel far = spawn_panel(app, images().add(solid_image(8, 8, kRed)));
  *app.world().get<engine::Transform>(far.entity) =
      engine::Transform{{0, 0, -100}, {1, 0, 0, 0}, {60, 60, 1}};
  spawn_panel(app, images().add(solid_image(8, 8, kGreen)));
  const renderer::Image image = frames(2);
  EXPECT_TRUE(near_color(image, on_screen(app, {0, 0, 0}), kGreen)) << "the near panel in front";
  // The far panel is scaled by 60, which puts its side edge 0.8 * 60 = 48 m from its middle. At 40
  // m the probe is still on it, but clear of the near panel that hides its centre.
  EXPECT_TRUE(near_color(image, on_screen(app, {40, 0, -100}), kRed))
      << "the panel 100 m away is drawn";
}

TEST_F(OffscreenAppTest, UnlitColoursAndGizmoLinesAreDrawnAsSrgb) {
  engine::World& world = app.world();
  const auto quad = meshes().add(engine::Mesh::rectangle(0.5f, 0.5f));
  const auto material = world.resource_mut<engine::Assets<engine::UnlitMaterial>>().add(
      {engine::Color::srgba(0.2f, 0.4f, 0.6f), {}});
  world.spawn(engine::Mesh3d{quad}, engine::MeshMaterial3d<engine::UnlitMaterial>{material},
              engine::Transform::from_xyz(-0.6f, 0.3f, 0));
  // The line is asked for again in each update, so it is there in whichever frame is read back.
  app.add_systems(engine::Update, engine::named("draw_line", [](engine::ResMut<engine::Gizmos> g) {
                    g->line({0.3f, 0.3f, 0}, {0.9f, 0.3f, 0}, engine::Color::srgba(0, 1, 0));
                  }));
  const renderer::Image image = frames(2);

  // The colour goes to the shader linear and comes back encoded as sRGB: 0.2, 0.4 and 0.6 times
  // 255 give 51, 102 and 153. Without the encoding, red would read about 8.
  EXPECT_TRUE(near_color(image, on_screen(app, {-0.6f, 0.3f, 0}), {51, 102, 153, 255}));
  // Halfway along the line from x = 0.3 to 0.9. Pure green is the same in linear and sRGB, so this
  // probe checks the line's place and not its encoding.
  EXPECT_TRUE(near_color(image, on_screen(app, {0.6f, 0.3f, 0}), kGreen));
  EXPECT_TRUE(near_color(image, on_screen(app, {0.6f, 0.0f, 0}), kClear)) << "beside the line";
}

TEST_F(OffscreenAppTest, StandardMaterialsDrawUnlitInTheEmissiveColourBlendedAfterOpaque) {
  engine::World& world = app.world();
  auto& materials = world.resource_mut<engine::Assets<engine::StandardMaterial>>();
  const auto box = meshes().add(engine::Mesh::cuboid({0.4f, 0.4f, 0.4f}));
  // Adds a new material on each call; `half_blue` is made once and shared by both blended boxes.
  const auto emissive = [&](engine::Color colour, engine::AlphaMode mode) {
    return engine::MeshMaterial3d<engine::StandardMaterial>{
        materials.add({engine::kWhite, colour, mode})};
  };
  const auto half_blue =
      emissive(engine::Color::linear_rgba(0, 0, 1, 0.5f), engine::AlphaMode::Blend);
  // Left: a half-transparent box in front of an opaque one; right: one behind an opaque box.
  // The blended boxes are spawned first.
  world.spawn(engine::Mesh3d{box}, half_blue, engine::Transform::from_xyz(-0.5f, 0, 0));
  // Boxes reach 0.2 either side of their middle, so one at z = -0.6 ends at -0.4 and one at 0
  // begins at -0.2: each pair is apart in depth and the result does not hang on touching faces.
  world.spawn(engine::Mesh3d{box}, half_blue, engine::Transform::from_xyz(0.5f, 0, -0.6f));
  world.spawn(engine::Mesh3d{box},
              emissive(engine::Color::linear_rgba(1, 0, 0), engine::AlphaMode::Opaque),
              engine::Transform::from_xyz(-0.5f, 0, -0.6f));
  world.spawn(engine::Mesh3d{box},
              emissive(engine::Color::linear_rgba(0, 1, 0), engine::AlphaMode::Opaque),
              engine::Transform::from_xyz(0.5f, 0, 0));
  // Each half-blue face halves what is under it, in linear values: red goes 1, 0.5, 0.25 and blue
  // 0, 0.5, 0.75. Encoded as sRGB these are 137 and 225. Drawn in spawn order, the blue would miss
  // the red, which is only drawn later.
  const renderer::Image image = frames(2);

  // The box's far and near faces both lie over the red one: a quarter of it shows through.
  EXPECT_TRUE(near_color(image, on_screen(app, {-0.5f, 0, 0.2f}), {137, 0, 225, 255}))
      << "half blue twice over red";
  // The blended pass still tests against the depth the opaque boxes left; without that test the
  // blue behind would tint this green.
  EXPECT_TRUE(near_color(image, on_screen(app, {0.5f, 0, 0.2f}), kGreen))
      << "the blended box behind stays hidden";
}

// The controllers' pointer tips are closed opaque spheres drawn with their back faces culled:
// every pixel of the frame stays as it is with both faces drawn.
TEST_F(OffscreenAppTest, AClosedOpaqueMeshLooksTheSameWithItsBackFacesCulled) {
  engine::World& world = app.world();
  auto& materials = world.resource_mut<engine::Assets<engine::StandardMaterial>>();
  const auto sphere = meshes().add(engine::Mesh::icosphere(0.6f, 5));
  const auto box = meshes().add(engine::Mesh::cuboid({0.5f, 0.3f, 0.4f}));
  const auto material = materials.add(
      {engine::kWhite, engine::Color::linear_rgba(0.8f, 0.8f, 0.9f), engine::AlphaMode::Opaque});
  world.spawn(engine::Mesh3d{sphere}, engine::MeshMaterial3d<engine::StandardMaterial>{material},
              engine::Transform::from_xyz(-0.4f, 0.1f, 0.5f));
  engine::Transform turned = engine::Transform::from_xyz(0.9f, -0.2f, 0.0f);
  // Euler angles in radians about all three axes, so the box's edges run askew to the pixel rows,
  // where a wrongly culled face would show along them.
  turned.rotation = glm::quat(glm::vec3(0.5f, 0.7f, 0.2f));
  world.spawn(engine::Mesh3d{box}, engine::MeshMaterial3d<engine::StandardMaterial>{material},
              turned);
  const renderer::Image both_faces = frames(2);
  // Both meshes share this material, so one write turns culling on for the sphere and the box
  // together.
  world.resource_mut<engine::Assets<engine::StandardMaterial>>()
      .get_mut(material)
      ->cull_back_faces = true;
  const renderer::Image culled = frames(2);

  // Two empty frames would also be equal, so the sphere must be seen first. Its nearest point is
  // at z = 0.5 + 0.6 = 1.1, and linear 0.8 and 0.9 encode to 231 and 243.
  ASSERT_TRUE(near_color(both_faces, on_screen(app, {-0.4f, 0.1f, 1.1f}), {231, 231, 243, 255}))
      << "the sphere is drawn";
  // Has to stop the test on a mismatch: the loop below indexes both images by the size of one.
  ASSERT_EQ(culled.rgba.size(), both_faces.rgba.size());
  std::size_t differing = 0;
  // Steps by pixel, four bytes each, so a pixel that differs in several channels still counts
  // once.
  for (std::size_t i = 0; i < culled.rgba.size(); i += 4)
    differing += !std::equal(&culled.rgba[i], &culled.rgba[i + 4], &both_faces.rgba[i]);
  EXPECT_EQ(differing, 0u);
}

TEST_F(OffscreenAppTest, AVisibleGridEntityTurnsTheGroundGridOn) {
  engine::World& world = app.world();
  *world.get<engine::Transform>(scene_camera(app)) =
      engine::Transform::from_xyz(0.3f, 3.0f, 5.0f).looking_at({0, 0, 0}, {0, 1, 0});
  const engine::Entity grid = world.spawn(engine::InfiniteGrid{}, engine::Visibility::visible);
  // Judges the hue and not an exact colour: (120, 60, 60, 100) passes, while a grey line such as
  // (90, 90, 90, 255) cannot be taken for the axis.
  auto reddish = [](Rgba c) { return c[3] > 40 && c[0] > c[1] + 40 && c[0] > c[2] + 40; };

  renderer::Image image = frames(2);
  const glm::vec2 x_axis = on_screen(app, {1.5f, 0.0f, 0.0f});
  // The axis is a thin line, and rounding may put it one pixel row below the projected point, so
  // either row will do.
  EXPECT_TRUE(reddish(pixel_at(image, x_axis)) ||
              reddish(pixel_at(image, x_axis + glm::vec2(0, 1))))
      << "the x axis";

  *world.get<engine::Visibility>(grid) = engine::Visibility::hidden;
  // One frame must be enough for the hidden grid to vanish. The camera has not moved, so `x_axis`
  // still names the same pixel, and the tolerance of 0 allows no faint remainder.
  image = frames(1);
  EXPECT_TRUE(near_color(image, x_axis, kClear, 0)) << "no grid while its entity is hidden";
}

// What systems around Draw saw of the renderer's submissions, in the order they ran.
struct AroundDraw {
  std::vector<std::pair<std::string, std::uint64_t>> steps;
};

// Records the running count of submissions; the difference between two neighbouring steps tells
// how many were made between them.
void note_step(const char* step, engine::MainThreadRes<RenderDevice>& device, AroundDraw& seen) {
  seen.steps.emplace_back(step, device->renderer->submissions());
}

TEST_F(OffscreenAppTest, PreRenderAndPostRenderSystemsRunAroundDrawEveryFrame) {
  engine::SubApp& render = app.sub_app(engine::RenderApp);
  // The record lives in the render world, where both systems run, and is read back from there
  // after the frames.
  render.init_resource<AroundDraw>()
      .add_systems(engine::Render, engine::named("before_draw",
                                                 [](engine::MainThreadRes<RenderDevice> device,
                                                    engine::ResMut<AroundDraw> seen) {
                                                   note_step("pre", device, *seen);
                                                 })
                                       .in_set(engine::PreRender))
      .add_systems(engine::Render,
                   engine::named("after_draw", [](engine::MainThreadRes<RenderDevice> device,
                                                  engine::ResMut<AroundDraw> seen) {
                     note_step("post", device, *seen);
                   }).in_set(engine::PostRender));
  constexpr int kFrames = 4;
  for (int i = 0; i < kFrames; ++i)
    ASSERT_FALSE(host->frame().has_value());

  const auto& steps = render.world().resource<AroundDraw>().steps;
  // Two steps a frame, so frame i has its "pre" at 2i and its "post" at 2i + 1. The loop indexes
  // on that basis, hence the fatal check.
  ASSERT_EQ(steps.size(), 2u * kFrames);
  for (int i = 0; i < kFrames; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(steps[2 * i].first, "pre");
    EXPECT_EQ(steps[2 * i + 1].first, "post");
    EXPECT_EQ(steps[2 * i + 1].second, steps[2 * i].second + 1) << "one submission in Draw";
    // The first frame has no step before it to compare with, and the host may have submitted work
    // of its own while being set up.
    if (i > 0) {
      EXPECT_EQ(steps[2 * i].second, steps[2 * i - 1].second) << "none outside Draw";
    }
  }
  EXPECT_EQ(app.world().resource<RenderStatus>().frames_drawn, std::uint64_t{kFrames});
}

TEST_F(OffscreenAppTest, PipelinesAreReadyOnceAFrameWasDrawn) {
  // The app puts the flag into the main world itself, with the host already made; the frame then
  // sets it there.
  app.insert_resource(PipelinesReady{});
  EXPECT_FALSE(app.world().resource<PipelinesReady>().ready);
  ASSERT_FALSE(host->frame().has_value());
  EXPECT_TRUE(app.world().resource<PipelinesReady>().ready);
}

// Updates run the render sub-app too, but without a host there is no renderer to draw with: three
// updates pass without error, a drawn frame or ready pipelines.
TEST(RenderWorldWithoutAHost, DrawsNothingAndHasNoPipelinesReady) {
  engine::App app;
  build_scene(app, kWidth, kHeight);
  app.insert_resource(PipelinesReady{});
  for (int i = 0; i < 3; ++i)
    app.update();
  EXPECT_FALSE(app.world().resource<PipelinesReady>().ready);
  EXPECT_EQ(app.sub_app(engine::RenderApp).world().resource<FrameDrawing>().frames_drawn, 0u);
}

TEST(OffscreenRunner, RunsFramesUntilAnAppExit) {
  engine::App app;
  build_scene(app, kWidth, kHeight);
  app.add_plugins(
      OffscreenRunnerPlugin{{.width = kWidth, .height = kHeight, .gpu = {.validation = true}}});
  app.add_systems(engine::Update,
                  engine::named("exit_at_5", [](engine::Local<int> frames,
                                                engine::MessageWriter<engine::AppExit> exit) {
                    // The local counter starts at 0 and keeps its value between updates, so the
                    // exit is written once, in the fifth.
                    if (++*frames == 5) exit.write(engine::AppExit::error(3));
                  }));
  EXPECT_EQ(app.run(), engine::AppExit::error(3));
  const auto& status = app.world().resource<RenderStatus>();
  // The update that asks for the exit is not followed by a drawn frame: five updates, four frames.
  EXPECT_EQ(status.frames_drawn, 4u);
  EXPECT_EQ(status.validation_errors, 0u);
  // `rfind` with position 0 looks for the name only at the start, and gives 0 if it is there.
  // Lavapipe's device names begin this way, so the test fails on any other driver.
  EXPECT_EQ(status.device_name.rfind("llvmpipe", 0), 0u) << status.device_name;
}

}  // namespace
}  // namespace engine_window::testing
