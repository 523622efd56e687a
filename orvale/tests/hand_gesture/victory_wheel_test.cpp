// The victory scroll turning a private Xvfb's wheel, as an X client of the test hears it: button 4
// up, button 5 down, base times steps notches a frame, nothing while arming or while a pinch is
// latched.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_testing/private_x_server.h"
#include "hand_gesture/button_watcher.h"
#include "hand_gesture/gesture_app.h"
#include "hand_gesture/scripted_hands.h"
#include "logging_testing/log_capture.h"
#include "platform_testing/scoped_env.h"

namespace orvale::plugins::hand_gesture {
namespace {

using namespace testing;

std::vector<ButtonEvent> notches(unsigned button, int count) {
  std::vector<ButtonEvent> events;
  for (int k = 0; k < count; ++k) {
    events.push_back({button, true});
    events.push_back({button, false});
  }
  return events;
}

TEST(VictoryWheel, AnXClientHearsTheNotchesOfEachFrame) {
  const desktop::testing::PrivateXServer server;
  const platform::testing::ScopedEnv display("DISPLAY", server.display());
  ButtonWatcher watcher(server.display());
  ASSERT_TRUE(watcher.open());
  const logging::testing::LogCapture log;
  GestureApp gestures;
  // The victory sign `y` pixels from where it started, at a sensitivity, for one frame.
  const auto frame = [&](double y, float sensitivity = 1.0f) {
    gestures.settings().victory_scroll_sensitivity = sensitivity;
    gestures.set_hands({shifted(victory(), 0, y)});
    gestures.app.update();
    return watcher.take();
  };
  const std::vector<ButtonEvent> none;
  EXPECT_EQ(frame(0), none);
  EXPECT_EQ(frame(-12), none);
  EXPECT_EQ(log.texts("orvale::plugins::hand_gesture"),
            std::vector<std::string>{"Hand gesture: victory scroll locked up"});
  EXPECT_EQ(frame(-17), notches(4, 3));
  EXPECT_EQ(frame(-22), notches(4, 3));
  EXPECT_EQ(frame(-27, 3.0f), notches(4, 9));
  EXPECT_EQ(frame(-32, 0.1f), notches(4, 1));
  EXPECT_EQ(frame(-27), notches(5, 3)) << "turned down";
  EXPECT_EQ(frame(-22), notches(5, 3));
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(frame(-22), none) << "still, frame " << k;
  auto& state = gestures.app.world().resource_mut<HandPinchManipulationState>();
  EXPECT_EQ(state.scroll_mode, ScrollMode::Arming);

  state.pinch_active = true;
  for (double y : {-40.0, -50.0, -60.0})
    EXPECT_EQ(frame(y), none) << "pinch latched, at " << y;
  EXPECT_EQ(gestures.app.world().resource<HandPinchManipulationState>().scroll_mode,
            ScrollMode::None);
}

}  // namespace
}  // namespace orvale::plugins::hand_gesture
