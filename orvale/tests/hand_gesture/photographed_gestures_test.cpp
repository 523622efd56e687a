// The gestures end to end: a scripted camera shows a real photograph of a hand, the trained
// networks find it on the detector thread, and the gesture plugin acts on what they found.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/app_state.h"
#include "data/desktop.h"
#include "desktop_testing/fake_display_settings.h"
#include "desktop_testing/fake_monitor_source.h"
#include "desktop_testing/fake_window_source.h"
#include "hand_gesture/hand_photographs.h"
#include "hand_gesture/hand_tracking_app.h"
#include "logging_testing/log_capture.h"
#include "passthrough_cameras.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "plugins/hand_gesture/hand_gesture_plugin.h"
#include "plugins/hand_gesture/hand_predicates.h"

namespace orvale::plugins::hand_gesture {
namespace {

using orvale::testing::updates_until;

struct Recenters {
  int count = 0;
};

// The engine's hand tracking and gestures over a camera that shows one photograph.
class PhotographedGestures : public ::testing::Test {
 protected:
  void show(const std::string& name) {
    auto cameras = orvale::testing::usb_camera(orvale::testing::hand_photograph(name));
    orvale::testing::add_hand_tracking(app, cameras);
    auto monitors = std::make_unique<desktop::testing::FakeMonitorSource>();
    monitors->monitors.push_back({.id = 1, .width = 1920, .height = 1080});
    app.insert_resource(data::make_desktop(
        std::move(monitors), std::make_unique<desktop::testing::FakeWindowSource>(),
        std::make_unique<desktop::testing::FakeDisplaySettings>()));
    app.add_plugins(HandGesturePlugin{});
    app.init_resource<Recenters>();
    app.add_systems(engine::PostUpdate,
                    engine::named("count", [](engine::MessageReader<data::HotKeyEvent> events,
                                              engine::ResMut<Recenters> recenters) {
                      for (const data::HotKeyEvent& event : events.read())
                        if (event.action == common_kvo::HotKeyAction::Recenter) ++recenters->count;
                    }));
  }
  void TearDown() override {
    if (auto* state = app.world().get_resource_mut<passthrough::PassthroughCameraState>())
      passthrough::stop_all_passthrough_captures(*state);
  }
  const std::vector<hand_detection::HandDetection>& hands() {
    return app.world().resource<hand_tracking::PassthroughHandTrackingResource>().hands;
  }
  int recenters() { return app.world().resource<Recenters>().count; }

  logging::testing::LogCapture log;
  const platform::testing::TempDir home{"orvale-photographed-gestures-test"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  engine::App app;
};

TEST_F(PhotographedGestures, AThumbsUpInFrontOfTheCameraRecenters) {
  show("fingers-lq.gif");
  ASSERT_TRUE(updates_until(app, [&] { return !hands().empty(); }))
      << ::testing::PrintToString(log.texts("orvale::plugins::hand_tracking"));
  ASSERT_EQ(hands().size(), 1u);
  EXPECT_TRUE(is_thumbs_up(hands().front()));
  // The hand is where the photograph shows it: on the right half of the 320 x 240 picture, the
  // thumb's tip well above the wrist.
  const auto& landmarks = hands().front().landmarks;
  EXPECT_GT(landmarks[0].x, 160.0);
  EXPECT_LT(landmarks[4].y, landmarks[0].y - 40.0);

  ASSERT_TRUE(updates_until(app, [&] { return recenters() > 0; }));
  EXPECT_GE(std::ranges::count(log.texts("orvale::plugins::hand_gesture"),
                               std::string("Hand gesture: thumbs up hold -> recenter")),
            1);
}

TEST_F(PhotographedGestures, AnIndexPointingUpIsNoThumbsUp) {
  show("nocurl.jpg");
  ASSERT_TRUE(updates_until(app, [&] { return !hands().empty(); }));
  const hand_detection::HandDetection& hand = hands().front();
  EXPECT_FALSE(is_thumbs_up(hand));
  EXPECT_FALSE(is_victory(hand));
  EXPECT_EQ(find_pointer_hand(hands(), app.world().resource<Settings>().get()),
            std::optional<std::size_t>{0});
  EXPECT_EQ(recenters(), 0);
}

}  // namespace
}  // namespace orvale::plugins::hand_gesture
