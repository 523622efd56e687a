// The pinch click on a private Xvfb of two displays, one panel showing display 1 straight ahead:
// an X client of the test hears one click per pinch, at the pinched pixel even when the cursor
// stood on the other display; a pinch beside the panel brings the cursor back to the engine's
// window and clicks nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/curved_panel_mesh.h"
#include "desktop_testing/private_x_server.h"
#include "hand_gesture/button_watcher.h"
#include "hand_gesture/gesture_app.h"
#include "hand_gesture/scripted_hands.h"
#include "input_hooks/simulated_input.h"
#include "logging_testing/log_capture.h"
#include "platform_testing/scoped_env.h"

namespace orvale::plugins::hand_gesture {
namespace {

using namespace testing;

constexpr const char* kTarget = "orvale::plugins::hand_gesture";
constexpr input_hooks::CursorPosition kOnDisplay2{2880, 540};

// The eye at (0, 0, 5) looks at the panel at the origin; the 640 x 480 camera image on the
// backdrop 60 ahead, so that its centre pixel is cast straight at the panel's centre.
class PinchScene : public GestureApp {
 public:
  PinchScene() {
    engine::Window window;
    window.resolution = {1920, 1080, 1.0f};
    app.add_plugins(engine::ScenePlugins{window});
    const engine::Entity camera =
        app.world().spawn(engine::Camera{}, engine::Camera3d{}, engine::Projection{},
                          engine::Transform::from_xyz(0, 0, 5).looking_at({0, 0, 0}, {0, 1, 0}));
    app.world().resource_mut<data::AppState>().camera = camera;
    app.world().spawn(passthrough::PassthroughBackground{}, engine::Transform::from_xyz(0, 0, -55));

    data::VideoRendererInfo info;
    info.rendering_window.id = 1;
    info.rendering_window.width = 1920;
    info.rendering_window.height = 1080;
    info.panel_size = {3.3333335f, 1.8750001f};
    info.mesh = app.world().resource_mut<engine::Assets<engine::Mesh>>().add(
        data::build_curved_panel_mesh(info.panel_size.x, info.panel_size.y, 0.0f));
    engine::Transform place;
    place.rotation = glm::quat(-4.371139e-8f, 1.0f, 0.0f, 0.0f);
    engine::Mesh3d mesh{info.mesh};
    panel = app.world().spawn(std::move(mesh), place, data::GpuVideoRenderer{}, std::move(info));

    auto& tracked = app.world().resource_mut<hand_tracking::PassthroughHandTrackingResource>();
    tracked.frame_width = 640;
    tracked.frame_height = 480;
    app.update();
  }
  // A pinch whose midpoint is at the image's pixel.
  static HandDetection pinch_at(double x, double y) {
    return shifted(moved(open_hand(), 4, -30, -20), x + 15, y + 20);
  }
  void frames(int count, const std::vector<HandDetection>& hands) {
    set_hands(hands);
    for (int k = 0; k < count; ++k)
      app.update();
  }
  const HandPinchManipulationState& state() {
    return app.world().resource<HandPinchManipulationState>();
  }
  std::optional<glm::vec2> warp() {
    auto window =
        app.world().query<const engine::Window&, engine::With<engine::PrimaryWindow>>().single();
    if (!window) return std::nullopt;
    const engine::Window& primary = *window;
    return primary.cursor_warp;
  }

  engine::Entity panel;
};

class PinchClick : public ::testing::Test {
 protected:
  PinchClick() {
    EXPECT_TRUE(watcher_.open());
    EXPECT_TRUE(
        input_hooks::simulate_input(input_hooks::PointerMove{kOnDisplay2.x, kOnDisplay2.y}));
  }
  desktop::testing::PrivateXServer server_{"3840x1080x24"};
  platform::testing::ScopedEnv display_{"DISPLAY", server_.display()};
  ButtonWatcher watcher_{server_.display()};
  logging::testing::LogCapture log_;
  PinchScene scene_;
};

const std::vector<ButtonEvent> kClick = {{1, true}, {1, false}};

TEST_F(PinchClick, APinchHeldThirtyFramesClicksOnceAtThePinchedPixelOfThePanelsDisplay) {
  scene_.frames(30, {PinchScene::pinch_at(320, 240)});
  EXPECT_EQ(watcher_.take(), kClick);
  const auto at = input_hooks::cursor_position();
  ASSERT_TRUE(at);
  EXPECT_NEAR(at->x, 960, 1.0) << "on display 1, where the cursor was not";
  EXPECT_NEAR(at->y, 540, 1.0);
  EXPECT_TRUE(scene_.state().pinch_active);
  EXPECT_EQ(scene_.state().pinch_target, scene_.panel);

  scene_.frames(1, {open_hand()});
  EXPECT_FALSE(scene_.state().pinch_active);
  scene_.frames(5, {open_hand(), PinchScene::pinch_at(320, 240)});
  EXPECT_EQ(watcher_.take(), kClick) << "a new pinch";
  EXPECT_EQ(scene_.state().pinch_hand, 1u);
  EXPECT_EQ(scene_.warp(), std::nullopt);
  EXPECT_TRUE(log_.texts(kTarget).empty());
}

TEST_F(PinchClick, APinchBesideThePanelBringsTheCursorBackToTheWindowAndClicksNothing) {
  scene_.frames(30, {PinchScene::pinch_at(10, 10)});
  EXPECT_EQ(watcher_.take(), std::vector<ButtonEvent>{});
  EXPECT_EQ(scene_.warp(), glm::vec2(960, 540));
  EXPECT_EQ(log_.texts(kTarget),
            std::vector<std::string>{"Hand gesture: pinch outside display -> back to Orvale"});
  EXPECT_EQ(scene_.state().pinch_target, std::nullopt);
  EXPECT_EQ(input_hooks::cursor_position(), kOnDisplay2);
}

TEST_F(PinchClick, NothingWithoutTheSceneOrWithPinchClickingOff) {
  scene_.settings().pinch_click_enabled = false;
  scene_.frames(10, {PinchScene::pinch_at(320, 240)});
  EXPECT_FALSE(scene_.state().pinch_active);
  scene_.settings().pinch_click_enabled = true;
  scene_.app.world().resource_mut<data::AppState>().camera.reset();
  scene_.frames(10, {PinchScene::pinch_at(320, 240)});
  EXPECT_FALSE(scene_.state().pinch_active) << "no camera";
  EXPECT_EQ(watcher_.take(), std::vector<ButtonEvent>{});
  EXPECT_EQ(input_hooks::cursor_position(), kOnDisplay2);
}

}  // namespace
}  // namespace orvale::plugins::hand_gesture
