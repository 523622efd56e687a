// The hand gizmos drawn offscreen on lavapipe over the passthrough picture: a scripted camera
// shows a real photograph of a thumbs-up, the trained networks find the hand, and its bones and
// joints are drawn where the photograph shows them.

#include <gtest/gtest.h>

#include <cmath>

#include "data/app_state.h"
#include "hand_gesture/hand_photographs.h"
#include "passthrough_cameras.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/hand_tracking/hand_gizmos.h"
#include "plugins/hand_tracking/passthrough_hand_tracking_plugin.h"
#include "plugins/passthrough/passthrough_plugin.h"
#include "plugins/resource_register/resource_register_plugin.h"
#include "scene_support.h"

namespace orvale::plugins::hand_tracking {
namespace {

using engine_window::testing::Rgba;

// The photograph's own size, so that the picture fills the view and a photograph's pixel is the
// view's pixel.
constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 240;

Rgba to_rgba(engine::Color color) {
  const glm::vec4 srgba = color.to_srgba();
  const auto byte = [](float c) { return static_cast<std::uint8_t>(std::lround(c * 255.0f)); };
  return {byte(srgba.r), byte(srgba.g), byte(srgba.b), 255};
}

// A pixel of `color` within `radius` pixels of `at`.
bool drawn_near(const renderer::Image& image, glm::vec2 at, Rgba color, int radius) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const glm::vec2 p{at.x + static_cast<float>(dx), at.y + static_cast<float>(dy)};
      if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(image.width) ||
          p.y >= static_cast<float>(image.height))
        continue;
      if (engine_window::testing::near_color(image, p, color, 24)) return true;
    }
  return false;
}

class HandGizmosOnScreen : public engine_window::testing::OffscreenSceneTest {
 protected:
  HandGizmosOnScreen() : OffscreenSceneTest({.width = kWidth, .height = kHeight, .ui = false}) {
    app.insert_resource(OrvaleArgs{.passthrough_mode = true, .hand_tracking = true});
    app.add_plugins(resource_register::ResourceRegisterPlugin{});
    app.world().resource_mut<data::AppState>().camera = engine_window::testing::scene_camera(app);
    app.add_plugins(passthrough::PassthroughPlugin{.cameras = cameras},
                    PassthroughHandTrackingPlugin{});
  }
  void TearDown() override {
    if (auto* state = app.world().get_resource_mut<passthrough::PassthroughCameraState>())
      passthrough::stop_all_passthrough_captures(*state);
    OffscreenSceneTest::TearDown();
  }
  const std::vector<hand_detection::HandDetection>& hands() {
    return app.world().resource<PassthroughHandTrackingResource>().hands;
  }

  const platform::testing::TempDir home{"orvale-hand-gizmos-render-test"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  const std::shared_ptr<hand_detection::testing::ScriptedCameraBackend> cameras =
      orvale::testing::usb_camera(orvale::testing::hand_photograph("fingers-lq.gif"));
};

TEST_F(HandGizmosOnScreen, TheThumbsUpsJointsAreDrawnOnTheHandInThePicture) {
  ASSERT_TRUE(orvale::testing::updates_until(app, [&] { return !hands().empty(); }));
  const renderer::Image image = frames(2);
  engine_window::testing::save_png_if_asked(image);
  const hand_detection::HandDetection& hand = hands().front();
  const Rgba color = to_rgba(hand_color(hand.handedness));
  // The wrist and each fingertip, where the networks found them in the photograph.
  for (const std::size_t joint : {0u, 4u, 8u, 12u, 16u, 20u}) {
    const auto* point = hand_detection::landmark(hand, joint);
    ASSERT_NE(point, nullptr) << joint;
    EXPECT_TRUE(drawn_near(image, {point->x, point->y}, color, 3))
        << "joint " << joint << " at " << point->x << ", " << point->y;
  }
  // Away from the hand (its left half shows the room) nothing is drawn over the picture.
  EXPECT_FALSE(drawn_near(image, {40, 120}, color, 20));
}

}  // namespace
}  // namespace orvale::plugins::hand_tracking
