// The input controller on a manual clock of 0.1 s a frame: the keys walk the camera, the UI
// host's movement while fresh, a selected panel pushed, turned and bent, and the calibration and
// display-sync bindings.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "data/curved_panel_mesh.h"
#include "data/triggers.h"
#include "data/ui_state.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/input_controller/input_controller_plugin.h"
#include "plugins/resource_register/resource_register_plugin.h"

namespace orvale::plugins::input_controller {
namespace {

using namespace std::chrono_literals;
using persistent_resources::InputControllerAction;

// Collects what the controller sends out, for the tests to read after their steps. The counts run
// over the whole test and are not reset between steps.
struct Seen {
  int relayouts = 0;
  int syncs = 0;
  std::vector<common_kvo::FusionCommand> fusion;
};

void note_relayout(engine::On<data::RelayoutBasicModeGridTrigger>, engine::ResMut<Seen> seen) {
  ++seen->relayouts;
}
void note_sync(engine::On<data::SyncDisplayPositionsTrigger>, engine::ResMut<Seen> seen) {
  ++seen->syncs;
}
// Runs in the Last schedule, so it sees commands written earlier in the same frame. They are
// copied into Seen because messages are meant to be read as they pass, not kept.
void note_fusion(engine::MessageReader<common_kvo::FusionCommand> commands,
                 engine::ResMut<Seen> seen) {
  for (const auto& command : commands.read())
    seen->fusion.push_back(command);
}

// Each frame advances the clock by 0.1 s. With the speeds set below, walking covers 0.2 a frame
// and running 0.6, and the expected positions follow from that.
class InputController : public ::testing::Test {
 protected:
  InputController() {
    app.add_plugins(engine::ScenePlugins{engine::Window{}});
    // A fixed step in place of the real clock makes distances depend on the number of frames
    // alone, not on how fast the machine runs them.
    app.world().resource_mut<engine::TimeUpdate>().manual_step = 100ms;
    app.add_plugins(resource_register::ResourceRegisterPlugin{}, InputControllerPlugin{});
    app.insert_resource(OrvaleArgs{})
        .init_resource<Seen>()
        .add_observer(engine::fn<note_relayout>)
        .add_observer(engine::fn<note_sync>)
        .add_systems(engine::Last, engine::fn<note_fusion>);
    // The camera needs both the InputControllableEntity component and its entry in AppState, set
    // next. With no panel selected, it is what the movement keys move.
    camera = app.world().spawn(engine::Camera{}, engine::Camera3d{}, engine::Projection{},
                               engine::Transform{}, data::InputControllableEntity{});
    app.world().resource_mut<data::AppState>().camera = camera;
    // The tests set their own speeds, so their numbers do not depend on the default settings.
    settings().walk_speed = 2.0f;
    settings().run_speed = 6.0f;
    // One frame runs before any test sends input, so every test begins with a world that has
    // already been updated once.
    step();
  }

  // Returns everything printed during these frames, as one string. GoogleTest allows only one
  // stdout capture at a time, so this must not be called inside another one.
  std::string step(int frames = 1) {
    ::testing::internal::CaptureStdout();
    for (int k = 0; k < frames; ++k)
      app.update();
    return ::testing::internal::GetCapturedStdout();
  }
  persistent_resources::InputController& settings() {
    return app.world().resource_mut<InputControllerResource>().get_mut();
  }
  // Looks the keys up in the current settings, so the tests name actions and not keys. The action
  // must have an entry, since at() throws otherwise.
  std::vector<engine::KeyboardKey> keys_of(InputControllerAction action) {
    return settings().key_bindings.at(action);
  }
  // Writes one event for each key of the binding, so a combination goes down or up as a whole.
  // Nothing happens until the next step reads the events, and a pressed key stays down until
  // let_go.
  void keys(InputControllerAction action, engine::ButtonState state) {
    for (const engine::KeyboardKey& key : keys_of(action))
      app.world().resource_mut<engine::Messages<engine::KeyboardInput>>().write({key, state, {}});
  }
  void hold(InputControllerAction action) { keys(action, engine::ButtonState::pressed); }
  void let_go(InputControllerAction action) { keys(action, engine::ButtonState::released); }
  void button(engine::MouseButton which, engine::ButtonState state) {
    app.world().resource_mut<engine::Messages<engine::MouseButtonInput>>().write(
        {which, state, {}});
  }
  // The entity must have a Transform, because the pointer is dereferenced unchecked.
  engine::Transform& place(engine::Entity entity) {
    return *app.world().get<engine::Transform>(entity);
  }
  // Makes a flat 1.6 x 0.9 panel at the origin and selects it. From then on the movement keys, the
  // wheel and the drag act on the panel, and the camera stays where it is.
  engine::Entity select_panel() {
    engine::Assets<engine::Mesh>& meshes = app.world().resource_mut<engine::Assets<engine::Mesh>>();
    data::VideoRendererInfo info;
    info.panel_size = {1.6f, 0.9f};
    info.mesh = meshes.add(data::build_curved_panel_mesh(1.6f, 0.9f, 0.0f));
    const engine::Entity panel =
        app.world().spawn(engine::Transform{}, data::InputControllableEntity{}, std::move(info));
    app.world().resource_mut<data::AppState>().selected_display = panel;
    return panel;
  }
  float curvature(engine::Entity panel) {
    return app.world().get<data::VideoRendererInfo>(panel)->curvature;
  }
  // The frame after the release matters: a key that stays down acts only once, so without it a
  // second tap would not count as a new press.
  void tap(InputControllerAction action) {
    hold(action);
    step();
    let_go(action);
    step();
  }

  // The order of these members matters. The folder must exist before the variable names it, and
  // both must precede the app, which reads its settings from there. Destruction runs the other
  // way, so the app goes first.
  platform::testing::TempDir home{"orvale-input-controller-test"};
  platform::testing::ScopedEnv config_home{"XDG_CONFIG_HOME", home.path().string()};
  engine::App app;
  engine::Entity camera;
};

// Positions are sums of many float steps, so they are compared within a small tolerance.
void expect_near(glm::vec3 actual, glm::vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(InputController, ForwardForASecondWalksAlongMinusZAndRunsWithRun) {
  hold(InputControllerAction::Forward);
  step(10);
  // Ten frames of 0.1 s at walk speed 2 give 2 units, and forward is -Z.
  expect_near(place(camera).translation, {0, 0, -2});
  hold(InputControllerAction::Run);
  step(10);
  // Forward is still held from before, so Run only changes the speed: one more second at 6 takes
  // the camera from -2 to -8.
  expect_near(place(camera).translation, {0, 0, -8});
  EXPECT_EQ(app.world().resource<data::GlassStateRuntime>().six_dof_base_translation,
            place(camera).translation);
}

TEST_F(InputController, BothDirectionsMoveNothingAndTheVelocityDecays) {
  // The velocity starts at 1 and the damping is 0.5, so one frame leaves 0.5. The camera must
  // still not move, as the two keys cancel out.
  app.world().get<data::InputControllableEntity>(camera)->velocity = {1, 0, 0};
  app.world().get<data::InputControllableEntity>(camera)->damping = 0.5f;
  hold(InputControllerAction::Forward);
  hold(InputControllerAction::Back);
  step();
  expect_near(place(camera).translation, {0, 0, 0});
  expect_near(app.world().get<data::InputControllableEntity>(camera)->velocity, {0.5f, 0, 0});
}

TEST_F(InputController, TheUiHostsMovementCountsWhileFreshAtWalkSpeed) {
  auto& remote = app.world().resource_mut<data::RemoteCameraInput>();
  remote.movement = {0, 0, 3};
  // An input stamped 0.2 s ago already counts as stale, so the first step moves nothing.
  remote.received_at = app.world().resource<engine::Time>().elapsed_secs() - 0.2f;
  step();
  expect_near(place(camera).translation, {0, 0, 0});
  for (int k = 0; k < 10; ++k) {
    // The stamp is renewed before each frame to keep the input fresh. The movement has length 3,
    // yet ten frames cover 2 units: it gives the direction, and the walk speed sets the distance.
    // Positive z here means forward, which is -Z in the world.
    app.world().resource_mut<data::RemoteCameraInput>().received_at =
        app.world().resource<engine::Time>().elapsed_secs();
    step();
  }
  expect_near(place(camera).translation, {0, 0, -2});
}

TEST_F(InputController, ASelectedPanelComesTowardTheCameraAStepPerFrame) {
  const engine::Entity panel = select_panel();
  hold(InputControllerAction::Forward);
  step(3);
  // Forward brings the panel along +Z, 0.2 a frame, opposite to the way the same key walks the
  // camera.
  expect_near(place(panel).translation, {0, 0, 0.6f});
  expect_near(place(camera).translation, {0, 0, 0});
}

TEST_F(InputController, ARotateDragTurnsThePanelAboutItsOwnY) {
  const engine::Entity panel = select_panel();
  // The button goes down a frame before the mouse moves, so the motion arrives while the drag is
  // already under way.
  button(engine::MouseButton::Right, engine::ButtonState::pressed);
  step();
  app.world().resource_mut<engine::Messages<engine::MouseMotion>>().write({{10.0f, 0.0f}});
  step();
  const glm::quat expected = glm::angleAxis(-0.04f, glm::vec3(0, 1, 0));
  // The dot product of two unit quaternions is 1 when they are the same rotation. A drag of 10 to
  // the right turns the panel by -0.04 radians.
  EXPECT_NEAR(glm::dot(place(panel).rotation, expected), 1.0f, 1e-6f);
  button(engine::MouseButton::Right, engine::ButtonState::released);
  step();
  // Letting go of the button ends the drag and also deselects the panel.
  EXPECT_EQ(app.world().resource<data::AppState>().selected_display, std::nullopt);
}

TEST_F(InputController, AWheelLineOrSixteenPixelsMoveThePanelAStep) {
  const engine::Entity panel = select_panel();
  app.world().resource_mut<engine::Messages<engine::MouseWheel>>().write(
      {engine::MouseScrollUnit::line, {0, 1}, {}});
  step();
  expect_near(place(panel).translation, {0, 0, 0.2f});
  app.world().resource_mut<engine::Messages<engine::MouseWheel>>().write(
      {engine::MouseScrollUnit::pixel, {0, 16}, {}});
  step();
  expect_near(place(panel).translation, {0, 0, 0.4f});
}

TEST_F(InputController, TenIncreasesFromFlatReachOneAndTheEleventhWraps) {
  const engine::Entity panel = select_panel();
  for (int k = 0; k < 10; ++k)
    tap(InputControllerAction::CurvatureIncrease);
  // Compared exactly. Ten plain additions of 0.1f end slightly above 1, so the controller has to
  // arrive at 1 itself and not wrap one tap early.
  EXPECT_EQ(curvature(panel), 1.0f);
  tap(InputControllerAction::CurvatureIncrease);
  EXPECT_EQ(curvature(panel), 0.0f);
  // Decreasing wraps as well: from 0 it goes to 1, and ten more taps lead back to 0.
  tap(InputControllerAction::CurvatureDecrease);
  EXPECT_EQ(curvature(panel), 1.0f);
  for (int k = 0; k < 10; ++k)
    tap(InputControllerAction::CurvatureDecrease);
  EXPECT_EQ(curvature(panel), 0.0f);
}

TEST_F(InputController, TheBasicGridWrapsFromNineteenTwentiethsAndIsLaidOutAgain) {
  app.world().resource_mut<OrvaleArgs>().basic_mode = true;
  // No panel is selected here, so the tap changes the curvature of the whole grid. A tenth more
  // than 0.95 would pass 1, so it wraps to 0, with one new layout for the tap.
  app.world().resource_mut<data::BasicModeCurvature>().value = 0.95f;
  tap(InputControllerAction::CurvatureIncrease);
  EXPECT_EQ(app.world().resource<data::BasicModeCurvature>().value, 0.0f);
  EXPECT_EQ(app.world().resource<Seen>().relayouts, 1);
}

TEST_F(InputController, HeldCalibrationKeysStartCalibrationOnce) {
  hold(InputControllerAction::StartCalibration);
  // The keys are down for all five frames, but the line is printed and the command sent only on
  // the first press.
  EXPECT_EQ(step(5), "Starting calibration\n");
  EXPECT_EQ(
      app.world().resource<Seen>().fusion,
      (std::vector<common_kvo::FusionCommand>{common_kvo::fusion_command::StartCalibration{}}));
  hold(InputControllerAction::SyncDisplaysPositions);
  // The calibration keys are still held here, so their line must not appear again beside this one.
  EXPECT_EQ(step(3), "Syncing displays positions\n");
  EXPECT_EQ(app.world().resource<Seen>().syncs, 1);
}

TEST_F(InputController, WhileTheMenuCapturesKeysTheyMoveAndStartNothing) {
  // Having a target is what marks the capture as active, and 0 is a target like any other index.
  app.world().resource_mut<data::UiState>().binding_capture_target = 0;
  hold(InputControllerAction::Forward);
  hold(InputControllerAction::StartCalibration);
  EXPECT_EQ(step(5), "");
  expect_near(place(camera).translation, {0, 0, 0});
  EXPECT_TRUE(app.world().resource<Seen>().fusion.empty());
}

}  // namespace
}  // namespace orvale::plugins::input_controller
