// The display pixel under a click on a panel, and the passthrough pixels' rays, hits and hand
// landmarks: panels placed as the engine places them, clicked through a real camera's rays.

#include "data/pointer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <numbers>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "data/curved_panel_mesh.h"
#include "engine/one_shot.h"
#include "logging_testing/log_capture.h"

namespace orvale::data {
namespace {

using engine::Entity;
using engine::Transform;

// The log target under which the tests look up the captured lines.
constexpr const char* kTarget = "orvale::data::pointer";

// A new panel's turn: half a turn about X.
glm::quat half_turn() {
  // The arguments are w, x, y, z. The tiny w is the cosine of a quarter turn in float, so this is
  // a half turn up to rounding: it keeps x and flips y and z, and a panel's local +y points down
  // in the world.
  return glm::quat(-4.371139e-8f, 1.0f, 0.0f, 0.0f);
}

// The point of the mesh with texture coordinate `uv`, on the triangle that holds it.
glm::vec3 point_at_texel(const engine::Mesh& mesh, glm::vec2 uv) {
  // Solves d = s·e1 + t·e2 in texture space for each triangle by Cramer's rule, then mixes the
  // three corners with the weights 1 - s - t, s and t. This follows the mesh itself, so it holds
  // for bent panels as well as flat ones.
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    const glm::vec2 e1 = mesh.uvs[b] - mesh.uvs[a], e2 = mesh.uvs[c] - mesh.uvs[a];
    const glm::vec2 d = uv - mesh.uvs[a];
    const float det = e1.x * e2.y - e1.y * e2.x;
    const float s = (d.x * e2.y - d.y * e2.x) / det;
    const float t = (e1.x * d.y - e1.y * d.x) / det;
    // The small slack keeps a texel on an edge shared by two triangles from being missed by both
    // through rounding. A triangle with no area in texture space has det 0, which makes s and t
    // infinite or NaN and fails the test.
    if (s >= -1e-6f && t >= -1e-6f && s + t <= 1.0f + 1e-6f) {
      return mesh.positions[a] * (1.0f - s - t) + mesh.positions[b] * s + mesh.positions[c] * t;
    }
  }
  ADD_FAILURE() << "no triangle holds " << uv.x << ", " << uv.y;
  return {};
}

common_kvo::RenderingWindow display(std::uint32_t width, std::uint32_t height) {
  common_kvo::RenderingWindow window;
  window.id = 7;
  window.width = width;
  window.height = height;
  return window;
}

// A headless scene with a 1920 × 1080 primary window and the panels and cameras a test adds.
class PointerScene {
 public:
  // pointer_to_display_uv needs a VideoRendererPointer, which the engine supplies to a system. The
  // call is therefore wrapped in a registered system that click() runs on demand with the click as
  // its input.
  PointerScene() {
    engine::Window window;
    window.resolution = {1920, 1080, 1.0f};
    app.add_plugins(engine::ScenePlugins{window});
    locate = engine::register_system(
        app.world(),
        engine::named("locate", [](engine::In<engine::Click> click, VideoRendererPointer pointer) {
          return pointer_to_display_uv(pointer, *click);
        }));
  }
  Entity camera(glm::vec3 at, glm::vec3 looking_at) {
    return app.world().spawn(
        engine::Camera{}, engine::Camera3d{}, engine::Projection{},
        Transform::from_xyz(at.x, at.y, at.z).looking_at(looking_at, {0, 1, 0}));
  }
  // A panel of `size` scene units showing `window`, bent by `curvature`.
  Entity panel(Transform place, glm::vec2 size, float curvature,
               common_kvo::RenderingWindow window = display(1920, 1080)) {
    // The info and the Mesh3d component get the same mesh handle, so mesh_of() reads the very mesh
    // that is on the entity.
    VideoRendererInfo info;
    info.rendering_window = std::move(window);
    info.mesh = app.world().resource_mut<engine::Assets<engine::Mesh>>().add(
        build_curved_panel_mesh(size.x, size.y, curvature));
    info.panel_size = size;
    info.curvature = curvature;
    // Stays at 1920 × 1080 whatever the window's size. For the 1440p display the two differ, and
    // the expected pixels there follow the window.
    info.rendering_size = {1920, 1080};
    // Copied out before the spawn, because info is moved in that same call and C++ does not fix
    // the order in which arguments are evaluated.
    const engine::Handle<engine::Mesh> mesh = info.mesh;
    return app.world().spawn(engine::Mesh3d{mesh}, place, GpuVideoRenderer{}, std::move(info));
  }
  // Dereferences the panel's info without a check, so it must not be called on a panel whose
  // VideoRendererInfo was removed.
  const engine::Mesh& mesh_of(Entity panel) {
    return *app.world().resource<engine::Assets<engine::Mesh>>().get(
        app.world().get<VideoRendererInfo>(panel)->mesh);
  }
  // Where `camera` shows the panel's texel.
  glm::vec2 viewport_point(Entity camera, Entity panel, glm::vec2 uv) {
    // Goes from texel to a local point on the mesh, then to the world, then to the camera's
    // viewport: the opposite way to the click under test. It reads GlobalTransform, which the
    // spawns above do not set, so the tests run app.update() first.
    const glm::vec3 world = app.world().get<engine::GlobalTransform>(panel)->transform_point(
        point_at_texel(mesh_of(panel), uv));
    const auto seen = engine::world_to_viewport(
        *app.world().get<engine::Camera>(camera), *app.world().get<engine::Projection>(camera),
        *app.world().get<engine::GlobalTransform>(camera), world);
    EXPECT_TRUE(seen.has_value());
    return seen.value_or(glm::vec2(0.0f));
  }
  std::optional<DisplayPoint> click(Entity entity, glm::vec2 position) {
    const engine::Click click{
        entity, engine::PointerButton::primary, position, {}, std::chrono::milliseconds(50)};
    // Two layers of result: the outer one says whether the system ran, and a failure there fails
    // the test; the inner one is the point, which is legitimately empty when the click finds
    // nothing.
    auto located = engine::run_system_with(app.world(), locate, click);
    EXPECT_TRUE(located.has_value());
    return located ? *located : std::nullopt;
  }

  engine::App app;
  // Registered in this scene's own world, so it is to be run with that world and no other.
  engine::SystemId<engine::Click, std::optional<DisplayPoint>> locate;
};

Transform placed(glm::vec3 at, glm::quat rotation, glm::vec3 scale = glm::vec3(1.0f)) {
  Transform transform = Transform::from_xyz(at.x, at.y, at.z);
  transform.rotation = rotation;
  transform.scale = scale;
  return transform;
}

// A round trip: each texel is projected to the viewport, and clicking there has to give the same
// texel back as a display pixel. Six panels, three cameras and four texels make 72 clicks.
TEST(PointerToDisplayUv, AClickedTexelGivesThatPixelOfTheDisplay) {
  const glm::vec2 size{3.3333335f, 1.8750001f};
  // Sixty degrees about Y. In the product below the half turn acts first and this turn second.
  const float turn = std::numbers::pi_v<float> / 3;
  const struct {
    const char* name;
    Transform place;
    float curvature;
    common_kvo::RenderingWindow window;
  } panels[] = {
      {"flat, as placed", placed({0, 0, 0}, half_turn()), 0.0f, display(1920, 1080)},
      {"turned 60°", placed({0, 0, 0}, glm::angleAxis(turn, glm::vec3(0, 1, 0)) * half_turn()),
       0.0f, display(1920, 1080)},
      {"bent to half a circle", placed({0, 0, 0}, half_turn()), 1.0f, display(1920, 1080)},
      {"scaled by 2", placed({0, 0, -2}, half_turn(), glm::vec3(2.0f)), 0.0f, display(1920, 1080)},
      {"unturned", placed({0, 0, 0}, glm::quat(1, 0, 0, 0)), 0.0f, display(1920, 1080)},
      {"a 1440p display", placed({0, 0, 0}, half_turn()), 0.3f, display(2560, 1440)},
  };
  const glm::vec3 cameras[] = {{0, 0, 5}, {1.5f, 0.8f, 4.0f}, {-0.8f, -0.5f, 6.0f}};
  // Texel (0.75, 0.2) should give pixel (1440, 216) on the 1920 × 1080 display and (1920, 288) on
  // the 2560 × 1440 one. The last two texels lie close to the corners, where a mixed-up axis or
  // direction shows most.
  const glm::vec2 texels[] = {{0.5f, 0.5f}, {0.75f, 0.2f}, {0.1f, 0.9f}, {0.97f, 0.03f}};
  for (const auto& panel : panels) {
    for (const glm::vec3 at : cameras) {
      // A fresh scene for each pair, so one camera and one panel exist and no other camera can
      // answer the click.
      PointerScene scene;
      const Entity camera = scene.camera(at, {0, 0, 0});
      const Entity shown = scene.panel(panel.place, size, panel.curvature, panel.window);
      scene.app.update();
      for (const glm::vec2 uv : texels) {
        SCOPED_TRACE(::testing::Message() << panel.name << ", camera at " << at.x << " " << at.y
                                          << " " << at.z << ", texel " << uv.x << " " << uv.y);
        const auto point = scene.click(shown, scene.viewport_point(camera, shown, uv));
        ASSERT_TRUE(point.has_value());
        EXPECT_EQ(point->display, shown);
        EXPECT_NEAR(point->pixel.x, uv.x * panel.window.width, 0.5f);
        EXPECT_NEAR(point->pixel.y, uv.y * panel.window.height, 0.5f);
      }
    }
  }
}

// A flat panel of 2 × 1.125 in the default placement, hit at local (0.5, 0.25) from straight in
// front: three quarters across, and 0.7222 of the way down from its first row.
TEST(PointerToDisplayUv, ALocalHitOnAPanelAsPlacedGivesItsRowFromTheFirstRow) {
  PointerScene scene;
  // The half turn flips y, so the local point (0.5, 0.25) lies at (0.5, -0.25) in the world, and
  // the camera stands straight in front of it.
  const Entity camera = scene.camera({0.5f, -0.25f, 5.0f}, {0.5f, -0.25f, 0.0f});
  const Entity shown = scene.panel(placed({0, 0, 0}, half_turn()), {2.0f, 1.125f}, 0.0f);
  scene.app.update();
  const glm::vec2 centre = scene.app.world().get<engine::Camera>(camera)->viewport_size / 2.0f;
  const auto point = scene.click(shown, centre);
  ASSERT_TRUE(point.has_value());
  // Across, 0.5 + 0.5 / 2 = 0.75 of 1920 is 1440. Down, 0.5 + 0.25 / 1.125 = 0.7222 of 1080 is
  // 780.
  EXPECT_NEAR(point->pixel.x, 1440.0f, 0.5f);
  EXPECT_NEAR(point->pixel.y, 780.0f, 0.5f);
}

TEST(PointerToDisplayUv, TheFirstCameraThatHitsGivesThePoint) {
  const logging::testing::LogCapture logs;
  PointerScene scene;
  // Spawned before the camera that hits, so that its miss comes first and has to be passed over.
  scene.camera({10, 0, 5}, {10, 0, 0});  // its ray crosses the plane far right of the panel
  const Entity hitting = scene.camera({0, 0, 5}, {0, 0, 0});
  const Entity shown = scene.panel(placed({0, 0, 0}, half_turn()), {3.3333335f, 1.8750001f}, 0.0f);
  scene.app.update();
  const glm::vec2 centre = scene.app.world().get<engine::Camera>(hitting)->viewport_size / 2.0f;
  const auto point = scene.click(shown, centre);
  ASSERT_TRUE(point.has_value());
  EXPECT_NEAR(point->pixel.x, 960.0f, 0.5f);
  EXPECT_NEAR(point->pixel.y, 540.0f, 0.5f);
  const std::vector<std::string> texts = logs.texts(kTarget);
  // The one line is the first camera's miss; a click that succeeds in the end logs no final
  // failure.
  ASSERT_EQ(texts.size(), 1u);
  // x 10 on a 3.33 wide panel: u = 0.5 + 10 / 3.3333335.
  EXPECT_EQ(texts[0], "Outside plane bounds in 3.4999998,0.5");
}

// A failure tied to a camera logs its own reason and then the closing line that no position was
// found. A click on something that belongs to no panel ends earlier, with a single line.
TEST(PointerToDisplayUv, FailuresSayWhyCameraByCamera) {
  const glm::vec2 size{3.3333335f, 1.8750001f};
  const struct {
    const char* name;
    glm::vec3 camera;
    glm::vec3 looking_at;
    // With info false the panel loses its VideoRendererInfo. With child true the click goes to a
    // new entity that has neither a parent nor a renderer, while the panel stays in the scene.
    bool info = true;
    bool child = false;
    std::vector<std::string> lines;
  } cases[] = {
      {"the camera looks along the panel",
       {10, 0, 0},
       {20, 0, 0},
       true,
       false,
       {"Plane not found in pointer_to_display_uv",
        "Pointer position not found in pointer_to_display_uv"}},
      {"the panel is behind the camera",
       {0, 0, 5},
       {0, 0, 10},
       true,
       false,
       {"Plane not found in pointer_to_display_uv",
        "Pointer position not found in pointer_to_display_uv"}},
      {"the panel has no info",
       {0, 0, 5},
       {0, 0, 0},
       false,
       false,
       {"Display view not found in pointer_pos",
        "Pointer position not found in pointer_to_display_uv"}},
      {"an entity outside every panel",
       {0, 0, 5},
       {0, 0, 0},
       true,
       true,
       {"Display entity not found in pointer_to_display_uv"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const logging::testing::LogCapture logs;
    PointerScene scene;
    // The first case puts the camera in the panel's own plane, z = 0, looking along it, so the ray
    // runs parallel to the plane and never meets it.
    const Entity camera = scene.camera(c.camera, c.looking_at);
    Entity clicked = scene.panel(placed({0, 0, 0}, half_turn()), size, 0.0f);
    if (!c.info) scene.app.world().remove<VideoRendererInfo>(clicked);
    if (c.child) clicked = scene.app.world().spawn(Transform{});
    scene.app.update();
    const glm::vec2 centre = scene.app.world().get<engine::Camera>(camera)->viewport_size / 2.0f;
    EXPECT_FALSE(scene.click(clicked, centre).has_value());
    // Compares the whole list, so an extra or repeated line fails as well as a missing one.
    EXPECT_EQ(logs.texts(kTarget), c.lines);
  }
}

TEST(PointerToDisplayUv, AClickWithoutACameraFindsNoPoint) {
  const logging::testing::LogCapture logs;
  PointerScene scene;
  const Entity shown = scene.panel(placed({0, 0, 0}, half_turn()), {2, 1}, 0.0f);
  scene.app.update();
  EXPECT_FALSE(scene.click(shown, {960, 540}).has_value());
  // No camera means no reason from a camera, so the closing line stands alone.
  EXPECT_EQ(logs.texts(kTarget),
            std::vector<std::string>{"Pointer position not found in pointer_to_display_uv"});
}

TEST(FindDisplayPanelAncestor, APanelOwnsItsDescendants) {
  PointerScene scene;
  engine::World& world = scene.app.world();
  // GpuVideoRenderer without any VideoRendererInfo is enough for the search to take an entity as a
  // panel.
  const Entity panel = world.spawn(GpuVideoRenderer{});
  const Entity frame = world.spawn(Transform{});
  const Entity knob = world.spawn(Transform{});
  // The chain is knob, frame, panel, so the search from the knob has to climb two links. No update
  // runs before the lookups.
  world.set_parent(frame, panel);
  world.set_parent(knob, frame);
  const Entity loose = world.spawn(Transform{});
  // Despawned below, which leaves an id that refers to nothing; looking it up has to give no panel
  // rather than fail.
  const Entity gone = world.spawn(Transform{});
  (void)world.despawn(gone);
  const auto find = engine::register_system(
      world, engine::named("find", [](engine::In<Entity> entity, PanelHierarchy hierarchy) {
        return find_display_panel_ancestor(*entity, hierarchy);
      }));
  const struct {
    const char* name;
    Entity entity;
    std::optional<Entity> found;
  } cases[] = {{"the panel", panel, panel},
               {"two levels down", knob, panel},
               {"outside every panel", loose, std::nullopt},
               {"an entity that is gone", gone, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(*engine::run_system_with(world, find, c.entity), c.found) << c.name;
  }
}

// The backdrop 60 m in front of an eye at the origin, unturned.
PassthroughView view_of(std::uint32_t width, std::uint32_t height, float fov = 90.0f) {
  // The last argument, π/4, is the 45° angle whose half gives the tan(22.5°) in the plane's
  // height. The default 90° passthrough angle adds a factor tan(45°) = 1, which is why the tests
  // leave it out of their own sums.
  persistent_resources::AppSettings settings;
  settings.passthrough_fov_angle = fov;
  return passthrough_view(width, height,
                          engine::GlobalTransform(Transform::from_xyz(0.0f, 0.0f, -60.0f)),
                          settings, std::numbers::pi_v<float> / 4);
}

TEST(PassthroughPixelRay, ThePixelsOfTheImageSpanTheBackdrop) {
  const PassthroughView view = view_of(640, 480);
  const PixelRay centre = passthrough_pixel_ray(view, {320, 240}, {0, 0, 0});
  EXPECT_EQ(centre.backdrop_point, glm::vec3(0, 0, -60));
  EXPECT_NEAR(glm::distance(centre.direction, glm::vec3(0, 0, -1)), 0.0f, 1e-6f);

  // Plane height 120 × tan(45°) × tan(22.5°); the top-left pixel is its top-left corner.
  const float height = 120.0f * std::tan(std::numbers::pi_v<float> / 8);
  // The height is about 49.71 and the width 640 / 480 times that, 66.27, so the corner lies near
  // (-33.14, 24.85). Rows count downward, hence the positive y for row 0.
  const PixelRay corner = passthrough_pixel_ray(view, {0, 0}, {0, 0, 0});
  EXPECT_NEAR(corner.backdrop_point.x, -height * 640 / 480 / 2, 1e-3f);
  EXPECT_NEAR(corner.backdrop_point.y, height / 2, 1e-3f);

  // A size of zero is raised to 1 × 1, which keeps the ratio of width to height defined.
  const PassthroughView empty = view_of(0, 0);
  EXPECT_EQ(empty.width, 1u);
  EXPECT_EQ(empty.height, 1u);
  // The eye sits exactly on the backdrop point, so their difference has no length to normalise,
  // and the direction falls back to straight ahead.
  const PixelRay degenerate = passthrough_pixel_ray(view, {320, 240}, {0, 0, -60});
  EXPECT_EQ(degenerate.direction, glm::vec3(0, 0, -1)) << "the eye on the backdrop";
  // The angle is held within limits: 10° becomes 45° and 200° becomes 170°.
  EXPECT_EQ(view_of(640, 480, 10.0f).fov_degrees, 45.0f);
  EXPECT_EQ(view_of(640, 480, 200.0f).fov_degrees, 170.0f);
}

// Calls ray_hit_display_panel directly, without an app: the fixture keeps the meshes, infos and
// panels itself and puts the eye at the origin.
class PanelHits : public ::testing::Test {
 protected:
  Entity add(Transform place, glm::vec2 size, float curvature) {
    VideoRendererInfo& info = infos_.emplace_back();
    info.rendering_window = display(1920, 1080);
    info.mesh = meshes_.add(build_curved_panel_mesh(size.x, size.y, curvature));
    info.panel_size = size;
    // The number of panels so far serves as the id, so each panel in a test gets a different
    // entity.
    const Entity entity{static_cast<std::uint32_t>(panels_.size()), 1};
    // The info pointer stays null here and is filled in by panels(). Both containers grow by one
    // per call, so the same index finds a panel and its info.
    panels_.push_back({entity, engine::GlobalTransform(place), nullptr});
    return entity;
  }
  std::vector<DisplayPanel> panels() {
    std::vector<DisplayPanel> out = panels_;
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i].info = &infos_[i];
    return out;
  }
  std::optional<PanelHit> hit(glm::vec2 pixel) {
    const std::vector<DisplayPanel> list = panels();
    return ray_hit_display_panel(view_of(640, 480), pixel, engine::GlobalTransform(), list,
                                 meshes_);
  }
  engine::Assets<engine::Mesh> meshes_;
  // A deque keeps its elements in place as it grows at the end, so pointers to earlier infos stay
  // valid; a vector could move them.
  std::deque<VideoRendererInfo> infos_;
  std::vector<DisplayPanel> panels_;
};

TEST_F(PanelHits, TheNearestPanelHitGivesItsPixelAndAPointPulledTowardTheEye) {
  // The farther panel is added first, so taking the first hit in the list would give the wrong
  // panel.
  add(placed({0, 0, -4}, half_turn()), {2, 1}, 0.0f);
  const Entity near = add(placed({0, 0, -2}, half_turn()), {2, 1}, 0.0f);
  const auto found = hit({320, 240});
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->panel, near);
  // The hit at z = -2 is moved 0.08 toward the eye, to z = -1.92.
  EXPECT_NEAR(glm::distance(found->point, glm::vec3(0, 0, -2 + 0.08f)), 0.0f, 1e-5f);
  EXPECT_NEAR(found->pixel.x, 960.0f, 0.5f);
  EXPECT_NEAR(found->pixel.y, 540.0f, 0.5f);
  // That ray is at about (-1.10, 0.83) when it reaches z = -2 and at twice that at z = -4, outside
  // the half size of 1 × 0.5 both times.
  EXPECT_FALSE(hit({0, 0}).has_value()) << "the corner's ray passes beside both";
}

TEST_F(PanelHits, AHitOnAPanelsEdgeCounts) {
  add(placed({-1, 0, -2}, half_turn()), {2, 1}, 0.0f);  // its right edge on the centre ray
  const auto found = hit({320, 240});
  ASSERT_TRUE(found.has_value());
  // The edge counts as texture coordinate 1, so the pixel is the full width, 1920, and not the
  // last column, 1919.
  EXPECT_NEAR(found->pixel.x, 1920.0f, 0.5f);
}

TEST_F(PanelHits, ABentPanelIsHitWhereItsPictureIs) {
  const Transform place = placed({0, 0, -2}, half_turn());
  add(place, {2, 1}, 1.0f);
  const engine::Mesh& mesh = *meshes_.get(infos_.back().mesh);
  const float plane_height = 120.0f * std::tan(std::numbers::pi_v<float> / 8);
  const float plane_width = plane_height * 640 / 480;
  for (const glm::vec2 uv : {glm::vec2(0.9f, 0.5f), glm::vec2(0.2f, 0.3f)}) {
    // The passthrough pixel whose ray meets the picture at that texel.
    const glm::vec3 aim = engine::GlobalTransform(place).transform_point(point_at_texel(mesh, uv));
    // Stretches the line from the eye through the aim point until it reaches z = -60, the
    // backdrop. Plain scaling is enough because the eye is at the origin.
    const glm::vec2 on_backdrop = glm::vec2(aim) * (60.0f / -aim.z);
    // The inverse of the mapping from pixel to backdrop: x = 0 gives column 320, and y =
    // plane_height / 2 gives row 0.
    const glm::vec2 pixel{(on_backdrop.x / plane_width + 0.5f) * 640,
                          (0.5f - on_backdrop.y / plane_height) * 480};
    const auto found = hit(pixel);
    ASSERT_TRUE(found.has_value()) << uv.x;
    EXPECT_NEAR(found->pixel.x, uv.x * 1920, 0.5f);
    EXPECT_NEAR(found->pixel.y, uv.y * 1080, 0.5f);
  }
}

TEST(ProjectHandLandmarks, LandmarksStandJustInFrontOfTheNearestPanel) {
  hand_detection::HandDetection hand;
  hand.landmarks.push_back({.index = 0, .x = 320, .y = 240});
  // Second in the list but with index 8: the result is filed by the landmark's index, not by its
  // position in the list, and the other slots stay empty.
  hand.landmarks.push_back({.index = 8, .x = 100, .y = 50});
  const auto panel_at = [](float distance) {
    // The info is null, so project_hand_landmarks has to manage with the panel's placement alone.
    return DisplayPanel{Entity{}, engine::GlobalTransform(Transform::from_xyz(0, 0, -distance)),
                        nullptr};
  };
  const struct {
    const char* name;
    std::vector<DisplayPanel> panels;
    float depth;
  } cases[] = {
      {"no panel", {}, 2.92f},
      {"panels at 0.5, 1.2 and 2.0", {panel_at(0.5f), panel_at(1.2f), panel_at(2.0f)}, 1.12f},
      {"panels only beyond 3", {panel_at(3.5f), panel_at(8.0f)}, 2.92f},
  };
  for (const auto& c : cases) {
    const auto placed = project_hand_landmarks(hand, view_of(640, 480), {0, 0, 0}, c.panels);
    for (std::size_t index = 0; index < kHandLandmarks; ++index) {
      if (index != 0 && index != 8) {
        EXPECT_FALSE(placed[index].has_value()) << c.name << " " << index;
        continue;
      }
      ASSERT_TRUE(placed[index].has_value()) << c.name << " " << index;
      // Measures the distance from the eye, not the depth along z, so landmark 8, well off the
      // centre, has the same length as landmark 0.
      EXPECT_NEAR(glm::length(*placed[index]), c.depth, 1e-5f) << c.name << " " << index;
    }
    // Landmark 0 lies on the image's centre pixel, so its ray runs straight down -z.
    EXPECT_NEAR(glm::distance(*placed[0], glm::vec3(0, 0, -c.depth)), 0.0f, 1e-5f) << c.name;
  }
}

}  // namespace
}  // namespace orvale::data
