// The pinch click on a private Xvfb of two displays, one panel showing display 1 straight ahead:
// an X client of the test hears one click per pinch, at the pinched pixel even when the cursor
// stood on the other display; a pinch beside the panel brings the cursor back to the engine's
// window and clicks nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hand_gesture/panel_scene.h"

namespace orvale::plugins::hand_gesture {
namespace {

using namespace testing;

class PinchClick : public OnTheDesktop {};

const std::vector<ButtonEvent> kClick = {{1, true}, {1, false}};

TEST_F(PinchClick, APinchHeldThirtyFramesClicksOnceAtThePinchedPixelOfThePanelsDisplay) {
  scene_.frames(30, {PanelScene::pinch_at(320, 240)});
  EXPECT_EQ(watcher_.take(), kClick);
  const auto at = input_hooks::cursor_position();
  ASSERT_TRUE(at);
  EXPECT_NEAR(at->x, 960, 1.0) << "on display 1, where the cursor was not";
  EXPECT_NEAR(at->y, 540, 1.0);
  EXPECT_TRUE(scene_.state().pinch_active);
  EXPECT_EQ(scene_.state().pinch_target, scene_.panel);

  scene_.frames(1, {open_hand()});
  EXPECT_FALSE(scene_.state().pinch_active);
  scene_.frames(5, {open_hand(), PanelScene::pinch_at(320, 240)});
  EXPECT_EQ(watcher_.take(), kClick) << "a new pinch";
  EXPECT_EQ(scene_.state().pinch_hand, 1u);
  EXPECT_EQ(scene_.warp(), std::nullopt);
  EXPECT_TRUE(log_.texts(kTarget).empty());
}

TEST_F(PinchClick, APinchBesideThePanelBringsTheCursorBackToTheWindowAndClicksNothing) {
  scene_.frames(30, {PanelScene::pinch_at(10, 10)});
  EXPECT_EQ(watcher_.take(), std::vector<ButtonEvent>{});
  EXPECT_EQ(scene_.warp(), glm::vec2(960, 540));
  EXPECT_EQ(log_.texts(kTarget),
            std::vector<std::string>{"Hand gesture: pinch outside display -> back to Orvale"});
  EXPECT_EQ(scene_.state().pinch_target, std::nullopt);
  EXPECT_EQ(input_hooks::cursor_position(), kOnDisplay2);
}

TEST_F(PinchClick, NothingWithoutTheSceneOrWithPinchClickingOff) {
  scene_.settings().pinch_click_enabled = false;
  scene_.frames(10, {PanelScene::pinch_at(320, 240)});
  EXPECT_FALSE(scene_.state().pinch_active);
  scene_.settings().pinch_click_enabled = true;
  scene_.app.world().resource_mut<data::AppState>().camera.reset();
  scene_.frames(10, {PanelScene::pinch_at(320, 240)});
  EXPECT_FALSE(scene_.state().pinch_active) << "no camera";
  EXPECT_EQ(watcher_.take(), std::vector<ButtonEvent>{});
  EXPECT_EQ(input_hooks::cursor_position(), kOnDisplay2);
}

}  // namespace
}  // namespace orvale::plugins::hand_gesture
