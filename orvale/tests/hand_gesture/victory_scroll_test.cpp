// The victory scroll frame by frame: arming until 10 px of travel, locked scrolling beyond
// 2.5 px a frame, back to arming after 0.12 s held still, base steps from the sensitivity, and
// everything that stops it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hand_gesture/gesture_app.h"
#include "hand_gesture/scripted_hands.h"
#include "logging_testing/log_capture.h"

namespace orvale::plugins::hand_gesture {
namespace {

using namespace testing;
using persistent_resources::HandTrackingSettings;

const char* name(ScrollMode mode) {
  switch (mode) {
    case ScrollMode::None:
      return "none";
    case ScrollMode::Arming:
      return "arming";
    case ScrollMode::LockedUp:
      return "locked up";
    case ScrollMode::LockedDown:
      return "locked down";
  }
  return "?";
}

// One frame: the victory sign moved by `y` pixels from where it started.
struct Frame {
  double y;
  float dt;
  std::int64_t notches;
  ScrollMode mode;
};

void play(const std::vector<Frame>& frames, float sensitivity = 1.0f) {
  HandTrackingSettings settings;
  settings.victory_scroll_sensitivity = sensitivity;
  HandPinchManipulationState state;
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const Frame& f = frames[k];
    const std::vector<HandDetection> hands = {shifted(victory(), 0, f.y)};
    EXPECT_EQ(step_victory_scroll(state, hands, settings, f.dt), f.notches) << "frame " << k;
    EXPECT_STREQ(name(state.scroll_mode), name(f.mode)) << "frame " << k;
  }
}

constexpr ScrollMode kArming = ScrollMode::Arming;
constexpr ScrollMode kUp = ScrollMode::LockedUp;
constexpr ScrollMode kDown = ScrollMode::LockedDown;

TEST(VictoryScroll, LocksAfterTenPixelsScrollsBeyondTheDeadbandAndSettlesBackToArming) {
  const logging::testing::LogCapture log;
  const float f = kFrameSecs;
  std::vector<Frame> frames = {
      {0, f, 0, kArming}, {-9, f, 0, kArming}, {-10, f, 0, kUp},
      {-12.5, f, 0, kUp}, {-15.1, f, 3, kUp},  {-18.1, f, 3, kUp},
  };
  for (int k = 1; k <= 7; ++k)
    frames.push_back({-18.1, f, 0, kUp});    // 0.109 s still
  frames.push_back({-18.1, f, 0, kArming});  // 0.125 s
  frames.push_back({-27, f, 0, kArming});    // 8.9 px up: no scroll while arming
  frames.push_back({-29, f, 0, kUp});
  play(frames);
  EXPECT_EQ(log.texts("orvale::plugins::hand_gesture"),
            (std::vector<std::string>(2, "Hand gesture: victory scroll locked up")));
}

TEST(VictoryScroll, DownScrollsNegativeAndATurnLocksTheOtherWayWithOneBaseStep) {
  const logging::testing::LogCapture log;
  // Frames of 0.1 s: 2.4 rounds to 2 steps of base 3.
  play({{0, 0.1f, 0, kArming},
        {10, 0.1f, 0, kDown},
        {13, 0.1f, -6, kDown},
        {10, 0.1f, 3, kUp},
        {7, 0.1f, 6, kUp},
        {10, 0.1f, -3, kDown},
        {10, 0.1f, 0, kDown},
        {10, 0.1f, 0, kArming}});
  EXPECT_EQ(log.texts("orvale::plugins::hand_gesture"),
            std::vector<std::string>{"Hand gesture: victory scroll locked down"});
}

TEST(VictoryScroll, BaseAndStepsFollowTheClampedSensitivity) {
  struct Case {
    float sensitivity;
    float dt;
    std::int64_t notches;
  };
  for (const Case& c :
       {Case{0.1f, kFrameSecs, 1}, Case{0.25f, kFrameSecs, 1}, Case{1.0f, kFrameSecs, 3},
        Case{3.0f, kFrameSecs, 9}, Case{5.0f, kFrameSecs, 9}, Case{3.0f, 0.1f, 63},
        Case{1.0f, 0.0f, 3}, Case{0.5f, 0.25f, 6}}) {
    SCOPED_TRACE(::testing::Message() << "sensitivity " << c.sensitivity << ", dt " << c.dt);
    play({{0, c.dt, 0, kArming}, {-12, c.dt, 0, kUp}, {-17, c.dt, c.notches, kUp}}, c.sensitivity);
  }
}

TEST(VictoryScroll, StopsWithoutAUsableSignWhilePinchingOrSwitchedOffAndRestartsForAnotherHand) {
  HandTrackingSettings settings;
  const auto locked_up = [&] {
    HandPinchManipulationState state;
    for (double y : {0.0, -12.0})
      step_victory_scroll(state, std::vector{shifted(victory(), 0, y)}, settings, kFrameSecs);
    EXPECT_EQ(state.scroll_mode, kUp);
    return state;
  };
  const HandDetection up = shifted(victory(), 0, -20);
  HandTrackingSettings off = settings;
  off.victory_scroll_enabled = false;
  struct Case {
    std::string name;
    std::vector<HandDetection> hands;
    bool pinch_active;
    const HandTrackingSettings* settings;
    ScrollMode mode;
  };
  for (const Case& c : {
           Case{"open hand", {open_hand()}, false, &settings, ScrollMode::None},
           Case{"no hands", {}, false, &settings, ScrollMode::None},
           Case{"victory without its middle tip",
                {without(up, 12)},
                false,
                &settings,
                ScrollMode::None},
           Case{"a pinch latched", {up}, true, &settings, ScrollMode::None},
           Case{"switched off", {up}, false, &off, ScrollMode::None},
           Case{"another hand", {open_hand(), up}, false, &settings, kArming},
       }) {
    HandPinchManipulationState state = locked_up();
    state.pinch_active = c.pinch_active;
    EXPECT_EQ(step_victory_scroll(state, c.hands, *c.settings, kFrameSecs), 0) << c.name;
    EXPECT_STREQ(name(state.scroll_mode), name(c.mode)) << c.name;
  }
}

}  // namespace
}  // namespace orvale::plugins::hand_gesture
