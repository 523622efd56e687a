/*
 * Feeds button and mouse input in and checks the state that comes out, in two ways. The app tests
 * write messages into the world and then call update(), since it is the frame that turns messages
 * into the resources read afterwards. The other test presses and releases keys straight on a
 * ButtonInput value, with no app and no frames, so only clear() ends its "just" states.
 */
#include "engine_scene/input.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine_scene/scene.h"

namespace engine {
namespace {

using Keys = ButtonInput<KeyboardKey>;

struct Seen {
  std::vector<std::vector<bool>> frames;  // pressed, just pressed, just released of KeyW
};

TEST(ButtonInput, JustPressedAndJustReleasedLastOneFrame) {
  App app;
  app.add_plugins(InputPlugin{});
  app.init_resource<Seen>();
  // Sampling inside Update records what a system sees during the frame. The first row already
  // shows the press, so messages are applied before Update runs.
  app.add_systems(
      Update, named("look", [](Res<Keys> keys, ResMut<Seen> seen) {
        seen->frames.push_back({keys->pressed(KeyCode::KeyW), keys->just_pressed(KeyCode::KeyW),
                                keys->just_released(KeyCode::KeyW)});
      }));
  auto key = [&](ButtonState state) {
    app.world().write_message(KeyboardInput{KeyCode::KeyW, state});
  };
  key(ButtonState::pressed);
  app.update();
  key(ButtonState::pressed);  // a repeat while held
  app.update();
  key(ButtonState::released);
  app.update();
  // A frame without messages, which shows the release lasting for the third row only.
  app.update();
  EXPECT_EQ(
      app.world().resource<Seen>().frames,
      (std::vector<std::vector<bool>>{
          {true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}}));
}

TEST(ButtonInput, PressesFromSystemsAndTheOrderOfHeldKeys) {
  Keys keys;
  keys.press(KeyCode::ShiftLeft);
  keys.press(KeyCode::KeyE);
  // Pressing a held key again neither adds an entry nor moves it: the held list stays ShiftLeft,
  // KeyE.
  keys.press(KeyCode::ShiftLeft);
  EXPECT_TRUE(keys.all_pressed({KeyCode::ShiftLeft, KeyCode::KeyE}));
  EXPECT_FALSE(keys.any_pressed({KeyCode::KeyQ}));
  const std::vector<KeyboardKey> held(keys.get_pressed().begin(), keys.get_pressed().end());
  EXPECT_EQ(held, (std::vector<KeyboardKey>{KeyCode::ShiftLeft, KeyCode::KeyE}));
  keys.release(KeyCode::KeyQ);  // never pressed
  EXPECT_TRUE(keys.get_just_released().empty());
  // Unidentified keys are told apart by their native code, so 300 and 301 are two keys.
  const KeyboardKey unnamed = KeyboardKey::unidentified(input_keys::NativeKeyCode::xkb(300));
  keys.press(unnamed);
  EXPECT_TRUE(keys.pressed(unnamed));
  EXPECT_FALSE(keys.pressed(KeyboardKey::unidentified(input_keys::NativeKeyCode::xkb(301))));
  // clear() forgets what was just pressed but keeps what is held.
  keys.clear();
  EXPECT_TRUE(keys.get_just_pressed().empty());
  EXPECT_TRUE(keys.pressed(KeyCode::KeyE));
}

TEST(MouseInput, MotionAndScrollAccumulatePerFrame) {
  App app;
  app.add_plugins(InputPlugin{});
  app.world().write_message(MouseMotion{{1, 2}});
  app.world().write_message(MouseMotion{{3, -1}});
  app.world().write_message(MouseWheel{MouseScrollUnit::pixel, {0, 5}});
  app.world().write_message(MouseButtonInput{MouseButton::Right, ButtonState::pressed});
  app.update();
  // Both motions of the frame are summed: (1, 2) + (3, -1) = (4, 1).
  EXPECT_EQ(app.world().resource<AccumulatedMouseMotion>().delta, glm::vec2(4, 1));
  EXPECT_EQ(app.world().resource<AccumulatedMouseScroll>().delta, glm::vec2(0, 5));
  EXPECT_EQ(app.world().resource<AccumulatedMouseScroll>().unit, MouseScrollUnit::pixel);
  EXPECT_TRUE(app.world().resource<ButtonInput<MouseButton>>().just_pressed(MouseButton::Right));
  // Without new motion the sum restarts at zero, while the button stays held until a release
  // arrives.
  app.update();
  EXPECT_EQ(app.world().resource<AccumulatedMouseMotion>().delta, glm::vec2(0, 0));
  EXPECT_TRUE(app.world().resource<ButtonInput<MouseButton>>().pressed(MouseButton::Right));
}

}  // namespace
}  // namespace engine
