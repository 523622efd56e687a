// The window control handles on a manual clock of 0.1 s a frame, with scripted pointers and
// sticks: the handle tree above its panel, the knob at the curvature, moving, turning and bending
// a panel from the handle, a removed panel's handle, and poses that are not finite.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "data/curved_panel_mesh.h"
#include "engine_scene/scene.h"
#include "logging_testing/log_capture.h"
#include "plugins/openxr_controller/handle_action.h"
#include "plugins/openxr_controller/window_control_handles.h"

namespace orvale::plugins::openxr_controller {
namespace {

using namespace std::chrono_literals;

constexpr float kDt = 0.1f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct ScriptedStick {
  glm::vec2 right{0.0f};
  glm::vec2 left{0.0f};
};

// The running action with the stick of the script in place of the runtime's.
void scripted_handle_action(engine::Res<ScriptedStick> stick, engine::Res<engine::Time> time,
                            engine::ResMut<XrControllerInteractionState> state,
                            PointerQuery pointers, HandleWorldQuery handles,
                            PanelTransformQuery panel_transforms, PanelInfoQuery panel_infos,
                            engine::ResMut<engine::Assets<engine::Mesh>> meshes) {
  advance_active_handle(handle_stick(stick->right, stick->left), time->delta_secs(), *state,
                        pointers, handles, panel_transforms, panel_infos, *meshes);
}

class XrHandles : public ::testing::Test {
 protected:
  XrHandles() {
    app.add_plugins(engine::ScenePlugins{engine::Window{}});
    app.world().resource_mut<engine::TimeUpdate>().manual_step = 100ms;
    app.init_resource<XrControllerInteractionState>()
        .init_resource<ScriptedStick>()
        .add_systems(engine::Startup, engine::fn<setup_xr_handle_assets>)
        .add_systems(engine::Update, engine::chain(engine::fn<sync_window_control_handles>,
                                                   engine::fn<sync_handle_knob_positions>,
                                                   engine::fn<scripted_handle_action>))
        .add_systems(engine::PostUpdate, engine::fn<update_window_control_handle_transforms>.before(
                                             engine::TransformPropagate));
    // A 1 m x 0.6 m panel 2 m ahead, turned half about x as panels are placed.
    auto& meshes = app.world().resource_mut<engine::Assets<engine::Mesh>>();
    data::VideoRendererInfo info;
    info.panel_size = {1.0f, 0.6f};
    info.curvature = 0.5f;
    info.mesh = meshes.add(data::build_curved_panel_mesh(1.0f, 0.6f, 0.5f));
    panel_place = engine::Transform::from_xyz(0.0f, 1.5f, -2.0f);
    panel_place.rotation = glm::angleAxis(glm::pi<float>(), glm::vec3(1, 0, 0));
    panel = app.world().spawn(data::GpuVideoRenderer{}, info, panel_place);
    right = app.world().spawn(XrControllerPointer{false}, engine::Transform{});
    left = app.world().spawn(XrControllerPointer{true},
                             engine::Transform::from_xyz(-0.3f, 1.0f, -0.3f));
    app.update();
    app.update();
  }

  template <class C>
  std::vector<engine::Entity> with() {
    std::vector<engine::Entity> found;
    for (auto [entity, component] : app.world().query<engine::Entity, const C&>())
      found.push_back(entity);
    return found;
  }
  engine::Entity handle() {
    const auto handles = with<WindowControlHandle>();
    EXPECT_EQ(handles.size(), 1u);
    return handles.front();
  }
  engine::Entity knob() { return with<HandleCurvatureKnob>().front(); }
  engine::Transform& transform(engine::Entity entity) {
    return *app.world().get<engine::Transform>(entity);
  }
  const data::VideoRendererInfo& info() { return *app.world().get<data::VideoRendererInfo>(panel); }
  void aim_right(glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    transform(right) = engine::Transform::from_translation(position);
    transform(right).rotation = rotation;
    // The runtime's pose reaches the pointer's world place ahead of the frame.
    *app.world().get<engine::GlobalTransform>(right) = engine::GlobalTransform(transform(right));
  }
  void start(ActiveHandleAction action) {
    app.world().resource_mut<XrControllerInteractionState>().active_handle_action = action;
  }
  void stick(glm::vec2 right_stick) {
    app.world().resource_mut<ScriptedStick>().right = right_stick;
  }
  // The right pointer's place on the panel's handle bar at local x, 30 cm in front of it.
  glm::vec3 in_front_of_bar(float x) {
    const engine::GlobalTransform& bar = *app.world().get<engine::GlobalTransform>(handle());
    return bar.transform_point({x, 0.0f, 0.3f});
  }

  logging::testing::LogCapture logs;
  engine::App app;
  engine::Transform panel_place;
  engine::Entity panel, right, left;
};

TEST_F(XrHandles, EveryPanelGetsOneHandleTreeAboveItsTopEdge) {
  const engine::Entity bar = handle();
  EXPECT_EQ(logs.texts("orvale::plugins::openxr_controller"),
            std::vector<std::string>{
                fmt::format("Spawned detached window control handle for {}", panel)});
  const engine::Transform& placed = transform(bar);
  // 0.3 + 0.065 beyond the panel's local −y edge: above it once turned half about x.
  EXPECT_NEAR(placed.translation.y, 1.5f + 0.365f, 1e-5f);
  EXPECT_NEAR(placed.translation.z, -2.0f, 1e-5f);
  EXPECT_NEAR(glm::abs(glm::dot(placed.rotation, panel_place.rotation)), 1.0f, 1e-5f);

  struct PlacedElement {
    HandlePart part;
    float x, z;
  };
  std::vector<PlacedElement> parts;
  for (auto [element, local] :
       app.world().query<const HandleVisualElement&, const engine::Transform&>())
    parts.push_back({element.part, local.translation.x, local.translation.z});
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].part, HandlePart::Move);
  EXPECT_FLOAT_EQ(parts[0].x, -0.19f);
  EXPECT_EQ(parts[1].part, HandlePart::Rotate);
  EXPECT_FLOAT_EQ(parts[1].x, -0.115f);
  EXPECT_EQ(parts[2].part, HandlePart::CurvatureKnob);
  EXPECT_NEAR(parts[2].x, 0.115f, 1e-6f);  // curvature 0.5: the track's centre
  EXPECT_FLOAT_EQ(parts[2].z, 0.008f);
  // Bar, two grips with their dots, the track and the knob; no second tree on later frames.
  EXPECT_EQ(app.world().get<engine::Children>(bar)->size(), 4u);
  app.update();
  EXPECT_EQ(with<WindowControlHandle>().size(), 1u);

  const auto& assets = app.world().resource<XrHandleAssets>();
  const auto& materials = app.world().resource<engine::Assets<engine::StandardMaterial>>();
  EXPECT_EQ(materials.get(assets.bar_material)->alpha_mode, engine::AlphaMode::Blend);
  EXPECT_EQ(materials.get(assets.knob_material)->alpha_mode, engine::AlphaMode::Opaque);
  EXPECT_EQ(materials.get(assets.move_material)->emissive,
            engine::Color::linear_rgba(0.18f, 0.55f, 0.98f, 0.92f));
}

TEST_F(XrHandles, KnobAndHandleFollowThePanel) {
  app.world().get<data::VideoRendererInfo>(panel)->curvature = 1.0f;
  transform(panel).translation += glm::vec3(0.5f, 0.0f, 0.0f);
  app.update();
  EXPECT_NEAR(transform(knob()).translation.x, 0.235f, 1e-6f);
  app.update();  // the handle follows the panel's world place, propagated a frame before
  EXPECT_NEAR(transform(handle()).translation.x, 0.5f, 1e-5f);
  app.world().get<data::VideoRendererInfo>(panel)->curvature = -2.0f;
  app.update();
  EXPECT_NEAR(transform(knob()).translation.x, -0.005f, 1e-6f);
}

TEST_F(XrHandles, RemovedPanelTakesItsHandleInTheSameFrame) {
  app.world().despawn(panel);
  app.update();
  EXPECT_TRUE(with<WindowControlHandle>().empty());
  EXPECT_TRUE(with<HandleVisualElement>().empty());
  EXPECT_TRUE(with<HandleCurvatureKnob>().empty());
}

TEST_F(XrHandles, MoveFollowsThePointerAndTheStickPushesAlongTheBeam) {
  start(TranslationMove{.hand = false,
                        .display = panel,
                        .start_pointer_position = glm::vec3(0.0f),
                        .start_display_transform = panel_place});
  aim_right({0.1f, 0.2f, 0.0f});
  app.update();
  EXPECT_NEAR(glm::distance(transform(panel).translation, glm::vec3(0.1f, 1.7f, -2.0f)), 0.0f,
              1e-5f);
  stick({0.0f, 1.0f});  // forward, the pointer looking down −z: 2 m/s away
  app.update();
  app.update();
  EXPECT_NEAR(glm::distance(transform(panel).translation, glm::vec3(0.1f, 1.7f, -2.4f)), 0.0f,
              1e-5f);
  stick({0.0f, 0.1f});  // inside the dead zone: nothing more
  app.update();
  EXPECT_NEAR(transform(panel).translation.z, -2.4f, 1e-5f);
  EXPECT_NEAR(glm::abs(glm::dot(transform(panel).rotation, panel_place.rotation)), 1.0f, 1e-6f);
}

TEST_F(XrHandles, RotateTurnsAboutTheWorldVertical) {
  start(WristRotate{.hand = false,
                    .display = panel,
                    .start_display_rotation = panel_place.rotation,
                    .start_display_translation = panel_place.translation});
  stick({1.0f, 0.0f});
  app.update();
  const glm::quat expected = glm::angleAxis(-2.5f * kDt, glm::vec3(0, 1, 0)) * panel_place.rotation;
  EXPECT_NEAR(glm::abs(glm::dot(transform(panel).rotation, expected)), 1.0f, 1e-6f);
  EXPECT_EQ(transform(panel).translation, panel_place.translation);
}

TEST_F(XrHandles, CurvatureFollowsTheBeamAlongTheBar) {
  start(CurvatureSlide{.hand = false, .display = panel, .handle = handle()});
  const engine::GlobalTransform bar = *app.world().get<engine::GlobalTransform>(handle());
  const auto aim_at = [&](float x) {
    const glm::vec3 from = in_front_of_bar(x);
    // The pointer's −z looks back at the bar.
    aim_right(from,
              glm::quatLookAt(glm::normalize(bar.transform_point({x, 0, 0}) - from), bar.up()));
  };
  const engine::AssetId<engine::Mesh> mesh = info().mesh.id();
  const auto triangles = [&] {
    return app.world().resource<engine::Assets<engine::Mesh>>().get(mesh)->triangle_count();
  };
  const std::size_t bent_half = triangles();
  aim_at(0.115f + 0.0002f);  // a change of 0.001 or less: no new mesh
  app.update();
  EXPECT_FLOAT_EQ(info().curvature, 0.5f);
  aim_at(0.26f);
  app.update();
  EXPECT_FLOAT_EQ(info().curvature, 1.0f);
  EXPECT_GT(triangles(), bent_half);  // more columns round a half circle
  app.update();
  EXPECT_NEAR(transform(knob()).translation.x, 0.235f, 1e-6f);
  aim_at(-0.1f);
  app.update();
  EXPECT_FLOAT_EQ(info().curvature, 0.0f);
}

TEST_F(XrHandles, PosesThatAreNotFiniteLeaveThePanelAsItWas) {
  const engine::Entity bar = handle();
  start(CurvatureSlide{.hand = false, .display = panel, .handle = bar});
  aim_right({kNaN, 0.0f, 0.0f});
  app.update();
  EXPECT_FLOAT_EQ(info().curvature, 0.5f);
  start(TranslationMove{.hand = false, .display = panel, .start_display_transform = panel_place});
  app.update();
  EXPECT_EQ(transform(panel).translation, panel_place.translation);
  // A stick that reads NaN counts as resting.
  EXPECT_EQ(handle_stick({kNaN, kNaN}, {0.0f, 0.5f}), glm::vec2(0.0f, 0.5f));
  // A panel that lost its place keeps its handle where it was.
  const glm::vec3 before = transform(bar).translation;
  transform(panel).translation.x = kNaN;
  app.world().resource_mut<XrControllerInteractionState>().active_handle_action.reset();
  app.update();
  EXPECT_EQ(transform(bar).translation, before);
}

TEST(HandleStick, RightStickFirstPerAxisBeyondTheDeadZone) {
  struct Case {
    glm::vec2 right, left, chosen;
  };
  const Case cases[] = {
      {{0.5f, 0.0f}, {0.9f, 0.9f}, {0.5f, 0.9f}},
      {{0.15f, -0.16f}, {0.3f, 0.3f}, {0.3f, -0.16f}},
      {{0.1f, 0.1f}, {-0.1f, 0.14f}, {0.0f, 0.0f}},
      {{-1.0f, 1.0f}, {0.0f, 0.0f}, {-1.0f, 1.0f}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(handle_stick(c.right, c.left), c.chosen);
}

}  // namespace
}  // namespace orvale::plugins::openxr_controller
