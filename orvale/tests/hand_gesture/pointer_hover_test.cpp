// The pointer hover on a private Xvfb of two displays, one panel showing display 1 straight
// ahead: the index tip moves the cursor only while it stands on display 1, and never while a
// pinch is latched or a victory sign scrolls.

#include <gtest/gtest.h>

#include <vector>

#include "hand_gesture/panel_scene.h"

namespace orvale::plugins::hand_gesture {
namespace {

using namespace testing;

class PointerHover : public OnTheDesktop {
 protected:
  void put_cursor(input_hooks::CursorPosition at) {
    ASSERT_TRUE(input_hooks::simulate_input(input_hooks::PointerMove{at.x, at.y}));
  }
  static void expect_near(std::optional<input_hooks::CursorPosition> at, double x, double y) {
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->x, x, 1.0);
    EXPECT_NEAR(at->y, y, 1.0);
  }
};

TEST_F(PointerHover, TheIndexTipMovesTheCursorOverThePanelsDisplayOnly) {
  put_cursor({100, 100});
  scene_.frames(1, {PanelScene::pointing_at(320, 240)});
  expect_near(input_hooks::cursor_position(), 960, 540);

  put_cursor(kOnDisplay2);
  scene_.frames(3, {PanelScene::pointing_at(320, 240)});
  EXPECT_EQ(input_hooks::cursor_position(), kOnDisplay2) << "never onto another display";

  put_cursor({100, 100});
  scene_.frames(3, {PanelScene::pointing_at(10, 10)});
  EXPECT_EQ(input_hooks::cursor_position(), (input_hooks::CursorPosition{100, 100}))
      << "pointing beside the panel";
  EXPECT_EQ(watcher_.take(), std::vector<ButtonEvent>{});
}

TEST_F(PointerHover, NotWhileAPinchIsLatchedOrAVictorySignScrollsOrWhenSwitchedOff) {
  put_cursor({100, 100});
  // The pinch beside the panel latches and sends the cursor to the engine's window.
  scene_.frames(3, {PanelScene::pinch_at(10, 10), PanelScene::pointing_at(320, 240)});
  EXPECT_TRUE(scene_.state().pinch_active);
  EXPECT_EQ(input_hooks::cursor_position(), (input_hooks::CursorPosition{100, 100}));

  scene_.frames(3, {shifted(victory(), 400, 0), PanelScene::pointing_at(320, 240)});
  EXPECT_EQ(scene_.state().scroll_mode, ScrollMode::Arming);
  EXPECT_EQ(input_hooks::cursor_position(), (input_hooks::CursorPosition{100, 100}));

  scene_.settings().pointer_hover_enabled = false;
  scene_.frames(3, {PanelScene::pointing_at(320, 240)});
  EXPECT_EQ(input_hooks::cursor_position(), (input_hooks::CursorPosition{100, 100}));
  scene_.settings().pointer_hover_enabled = true;
  scene_.frames(1, {PanelScene::pointing_at(320, 240)});
  expect_near(input_hooks::cursor_position(), 960, 540);
}

}  // namespace
}  // namespace orvale::plugins::hand_gesture
