// The run conditions that one resource decides.

#include <gtest/gtest.h>

#include <chrono>

#include "data/conditions.h"
#include "engine/engine.h"
#include "persistent_resources/load_or_reset.h"
#include "platform_testing/temp_dir.h"

namespace orvale::data {
namespace {

using namespace std::chrono_literals;

// Builds and initializes a new system for each call, so nothing a condition keeps between runs
// carries over from one check to the next.
bool evaluate(engine::App& app, engine::Condition condition) {
  engine::SystemBox system = std::move(condition).take();
  system->initialize(app.world());
  return engine::evaluate(*system, app.world());
}

TEST(ShouldBlockInput, AnyClaimOfTheUiAndNoUiIsNoBlock) {
  engine::App app;
  // The resource does not exist yet; the condition must answer false rather than fail.
  EXPECT_FALSE(evaluate(app, engine::fn<should_block_input>));
  app.insert_resource(engine_window::UiInputCapture{});
  EXPECT_FALSE(evaluate(app, engine::fn<should_block_input>));
  app.insert_resource(engine_window::UiInputCapture{.wants_keyboard_input = true});
  EXPECT_TRUE(evaluate(app, engine::fn<should_block_input>));
  EXPECT_FALSE(evaluate(app, engine::not_(engine::fn<should_block_input>)));
}

TEST(ShouldBlockInput, APendingKeyCaptureBlocksWithoutAnyClaimOfTheUi) {
  engine::App app;
  app.insert_resource(UiState{});
  EXPECT_FALSE(evaluate(app, engine::fn<should_block_input>));
  // 0 is a target like any other; no capture is marked by kNoCaptureTarget. A test for non-zero
  // would miss this one.
  app.world().resource_mut<UiState>().hotkey_capture_target = 0;
  EXPECT_TRUE(evaluate(app, engine::fn<should_block_input>));
  // A UI that claims nothing must not cancel the block that the pending key capture asks for.
  app.insert_resource(engine_window::UiInputCapture{});
  EXPECT_TRUE(evaluate(app, engine::fn<should_block_input>));
}

TEST(UiCapture, ExactlyOneOfTheTwoHolds) {
  struct Case {
    std::uint8_t hotkey;
    std::uint8_t binding;
    bool active;
  };
  // Either field alone makes a capture active, again with 0 as a valid target, and both together
  // do as well.
  for (const Case& c :
       {Case{kNoCaptureTarget, kNoCaptureTarget, false}, Case{2, kNoCaptureTarget, true},
        Case{kNoCaptureTarget, 0, true}, Case{1, 3, true}}) {
    engine::App app;
    app.insert_resource(
        UiState{.hotkey_capture_target = c.hotkey, .binding_capture_target = c.binding});
    EXPECT_EQ(evaluate(app, engine::fn<ui_capture_active>), c.active);
    EXPECT_EQ(evaluate(app, engine::fn<ui_capture_inactive>), !c.active);
  }
}

TEST(UiCapture, WithoutUiStateNeitherHolds) {
  engine::App app;
  // Without the resource both are false, so the second is not simply the negation of the first,
  // and systems that run under either one rest.
  EXPECT_FALSE(evaluate(app, engine::fn<ui_capture_active>));
  EXPECT_FALSE(evaluate(app, engine::fn<ui_capture_inactive>));
}

TEST(ShouldTrackMonitors, UntilTheMonitorIsSettled) {
  engine::App app;
  app.insert_resource(AppState{});
  EXPECT_TRUE(evaluate(app, engine::fn<should_track_monitors>));
  app.world().resource_mut<AppState>().monitor_tracking_done = true;
  EXPECT_FALSE(evaluate(app, engine::fn<should_track_monitors>));
}

TEST(HandTrackingRuntimeEnabled, FollowsTheSetting) {
  const platform::testing::TempDir dir{"orvale-conditions-test"};
  engine::App app;
  using Settings = persistent_resources::HandTrackingSettings;
  Settings off;
  off.enabled = false;
  app.insert_resource(
      persistent_resources::load_persistent_or_reset(dir.path(), "hand_tracking_settings", off));
  EXPECT_FALSE(evaluate(app, engine::fn<hand_tracking_runtime_enabled>));
  app.world().resource_mut<persistent_resources::Persistent<Settings>>().get_mut().enabled = true;
  EXPECT_TRUE(evaluate(app, engine::fn<hand_tracking_runtime_enabled>));
}

TEST(OnDiagnosticsTimer, FramesOfFourTenthsOfASecond) {
  engine::App app;
  // The fixed step makes the frames independent of the real clock, and it lies below the largest
  // delta allowed, so it is not cut.
  app.world().resource_mut<engine::TimeUpdate>() = {.manual_step = 400ms, .max_delta = 1s};
  // Kept as one system over all frames, unlike in evaluate(), because the time gathered so far is
  // part of the condition's own state.
  engine::SystemBox timer = on_diagnostics_timer().take();
  timer->initialize(app.world());
  std::vector<bool> answers;
  for (int frame = 0; frame < 5; ++frame) {
    app.update();
    answers.push_back(engine::evaluate(*timer, app.world()));
  }
  // The sums are 0.4, 0.8 and 1.2 s: the third frame passes one second and carries 0.2 over. Then
  // come 0.6 and 1.0, so the fifth answers true; without the carry it would stand at 0.8.
  EXPECT_EQ(answers, (std::vector<bool>{false, false, true, false, true}));
}

}  // namespace
}  // namespace orvale::data
