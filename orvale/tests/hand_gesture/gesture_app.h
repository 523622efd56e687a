/*
 * Assembles what the gesture plugin needs without a camera, an X server or real time. The
 * constructor fills the world with settings, a fake desktop and empty resources; a test then sets
 * hands or settings, runs the public app and reads the results from its world. Time advances by
 * one fixed step per update, so durations can be worked out from the number of frames.
 */
#pragma once

// The gesture plugin in an app on a manual clock of 64 frames a second, its hands set by the test,
// over a desktop of two 1920 x 1080 monitors side by side (ids 1 and 2) and with the settings'
// defaults.

#include <chrono>
#include <vector>

#include "data/app_state.h"
#include "data/desktop.h"
#include "desktop_testing/fake_display_settings.h"
#include "desktop_testing/fake_monitor_source.h"
#include "desktop_testing/fake_window_source.h"
#include "engine/engine.h"
#include "persistent_resources/load_or_reset.h"
#include "platform_testing/temp_dir.h"
#include "plugins/hand_gesture/hand_gesture_plugin.h"

namespace orvale::plugins::hand_gesture::testing {

inline constexpr std::chrono::nanoseconds kFrame{15'625'000};  // 1/64 s, exact in binary
// The same step in seconds. As a power of two it adds up without rounding: 64 frames make exactly
// 1.0f.
inline constexpr float kFrameSecs = 1.0f / 64.0f;

class GestureApp {
 public:
  GestureApp() {
    app.world().resource_mut<engine::TimeUpdate>() = {.manual_step = kFrame};
    // The directory is new and empty, so no stored file is found and the defaults apply.
    app.insert_resource(persistent_resources::load_persistent_or_reset(
        dir_.path(), "hand_tracking_settings", persistent_resources::HandTrackingSettings{}));
    app.insert_resource(persistent_resources::load_persistent_or_reset(
        dir_.path(), "app_settings", persistent_resources::AppSettings{}));
    auto monitors = std::make_unique<desktop::testing::FakeMonitorSource>();
    for (std::uint32_t id : {1u, 2u}) {
      // Monitor 1 starts at x = 0 and monitor 2 at (2 - 1) × 1920 = 1920, so they touch without a
      // gap.
      monitors->monitors.push_back(
          {.id = id, .x = static_cast<std::int32_t>(id - 1) * 1920, .width = 1920, .height = 1080});
    }
    app.insert_resource(data::make_desktop(
        std::move(monitors), std::make_unique<desktop::testing::FakeWindowSource>(),
        std::make_unique<desktop::testing::FakeDisplaySettings>()));
    app.init_resource<data::AppState>();
    app.init_resource<engine::Assets<engine::Mesh>>();
    app.init_resource<hand_tracking::PassthroughHandTrackingResource>();
    app.add_message<data::HotKeyEvent>();
    // Added last, when the resources above are already in the world.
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
