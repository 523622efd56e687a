#pragma once

// The gesture plugin in an app on a manual clock of 64 frames a second, its hands set by the test.

#include <chrono>
#include <vector>

#include "engine/engine.h"
#include "persistent_resources/load_or_reset.h"
#include "platform_testing/temp_dir.h"
#include "plugins/hand_gesture/hand_gesture_plugin.h"

namespace orvale::plugins::hand_gesture::testing {

inline constexpr std::chrono::nanoseconds kFrame{15'625'000};  // 1/64 s, exact in binary
inline constexpr float kFrameSecs = 1.0f / 64.0f;

class GestureApp {
 public:
  GestureApp() {
    app.world().resource_mut<engine::TimeUpdate>() = {.manual_step = kFrame};
    app.insert_resource(persistent_resources::load_persistent_or_reset(
        dir_.path(), "hand_tracking_settings", persistent_resources::HandTrackingSettings{}));
    app.init_resource<hand_tracking::PassthroughHandTrackingResource>();
    app.add_message<data::HotKeyEvent>();
    app.add_plugins(HandGesturePlugin{});
  }
  void set_hands(std::vector<hand_detection::HandDetection> hands) {
    app.world().resource_mut<hand_tracking::PassthroughHandTrackingResource>().hands =
        std::move(hands);
  }
  persistent_resources::HandTrackingSettings& settings() {
    return app.world().resource_mut<Settings>().get_mut();
  }
  float elapsed() { return app.world().resource<engine::Time>().elapsed_secs(); }

  engine::App app;

 private:
  platform::testing::TempDir dir_{"orvale-hand-gesture-test"};
};

}  // namespace orvale::plugins::hand_gesture::testing
