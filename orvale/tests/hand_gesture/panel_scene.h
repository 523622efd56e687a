#pragma once

// The gesture plugin over a scene of one panel, on a private Xvfb of two displays whose pointer it
// moves, with an X client of the test listening to the buttons over the whole screen.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "data/curved_panel_mesh.h"
#include "desktop_testing/private_x_server.h"
#include "hand_gesture/button_watcher.h"
#include "hand_gesture/gesture_app.h"
#include "hand_gesture/scripted_hands.h"
#include "input_hooks/simulated_input.h"
#include "logging_testing/log_capture.h"
#include "platform_testing/scoped_env.h"

namespace orvale::plugins::hand_gesture::testing {

inline constexpr const char* kTarget = "orvale::plugins::hand_gesture";
inline constexpr input_hooks::CursorPosition kOnDisplay2{2880, 540};

// The eye at (0, 0, 5) looks at the panel at the origin; the 640 x 480 camera image on the
// backdrop 60 ahead, so that its centre pixel is cast straight at the panel's centre.
class PanelScene : public GestureApp {
 public:
  PanelScene() {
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
  // An open hand whose index tip is at the image's pixel.
  static HandDetection pointing_at(double x, double y) { return shifted(open_hand(), x, y + 20); }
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

class OnTheDesktop : public ::testing::Test {
 protected:
  OnTheDesktop() {
    EXPECT_TRUE(watcher_.open());
    EXPECT_TRUE(
        input_hooks::simulate_input(input_hooks::PointerMove{kOnDisplay2.x, kOnDisplay2.y}));
  }
  desktop::testing::PrivateXServer server_{"3840x1080x24"};
  platform::testing::ScopedEnv display_{"DISPLAY", server_.display()};
  ButtonWatcher watcher_{server_.display()};
  logging::testing::LogCapture log_;
  PanelScene scene_;
};

}  // namespace orvale::plugins::hand_gesture::testing
