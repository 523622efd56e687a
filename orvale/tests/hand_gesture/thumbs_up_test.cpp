// The thumbs-up recenter on a manual clock of 64 frames a second: a hold of 0.15 s (10 frames),
// at most one recenter every 2 s and none in the first 2 s, a dropout shorter than 0.12 s
// (8 frames) kept, and the timers of a hand index that leaves the list forgotten.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hand_gesture/gesture_app.h"
#include "hand_gesture/scripted_hands.h"
#include "logging_testing/log_capture.h"

namespace orvale::plugins::hand_gesture {
namespace {

using namespace testing;

constexpr float kLatest = kRecenterSpacing + kThumbsUpHold + kFrameSecs;  // after the last one

// The app's elapsed seconds at each Recenter written.
struct Recenters {
  std::vector<float> at;
};

class ThumbsUp : public GestureApp {
 public:
  ThumbsUp() {
    app.init_resource<Recenters>();
    app.add_systems(engine::PostUpdate,
                    engine::named("record", [](engine::MessageReader<data::HotKeyEvent> events,
                                               engine::Res<engine::Time> time,
                                               engine::ResMut<Recenters> recenters) {
                      for (const data::HotKeyEvent& event : events.read()) {
                        EXPECT_EQ(event.action, common_kvo::HotKeyAction::Recenter);
                        recenters->at.push_back(time->elapsed_secs());
                      }
                    }));
  }
  const std::vector<float>& recenters() { return app.world().resource<Recenters>().at; }
  void run(int frames) {
    for (int k = 0; k < frames; ++k)
      app.update();
  }
  // Frames of `hands` until a recenter, up to `limit`; 0 when none came.
  int frames_until_recenter(const std::vector<HandDetection>& hands, int limit) {
    set_hands(hands);
    const std::size_t before = recenters().size();
    for (int k = 1; k <= limit; ++k) {
      app.update();
      if (recenters().size() > before) return k;
    }
    return 0;
  }
  const HandGestureEngineState& state() { return app.world().resource<HandGestureEngineState>(); }
};

TEST(ThumbsUp, HeldFromTheStartRecentersAfterTwoSecondsThenAboutEveryTwo) {
  const logging::testing::LogCapture log;
  ThumbsUp g;
  g.set_hands({thumbs_up()});
  g.run(7 * 64);
  ASSERT_EQ(g.recenters().size(), 3u) << "about 2, 4 and 6 s";
  EXPECT_GE(g.recenters()[0], kRecenterSpacing) << "nothing before the app has run 2 s";
  EXPECT_LT(g.recenters()[0], kLatest);
  for (std::size_t k = 1; k < g.recenters().size(); ++k) {
    EXPECT_GE(g.recenters()[k] - g.recenters()[k - 1], kRecenterSpacing) << k;
    EXPECT_LT(g.recenters()[k] - g.recenters()[k - 1], kLatest) << k;
  }
  EXPECT_EQ(log.texts("orvale::plugins::hand_gesture"),
            std::vector<std::string>(3, "Hand gesture: thumbs up hold -> recenter"));
  EXPECT_EQ(g.state().last_recenter, g.recenters().back());
}

TEST(ThumbsUp, TwoHandsTogetherRecenterOnce) {
  ThumbsUp g;
  g.set_hands({thumbs_up(), thumbs_up()});
  g.run(64 * 4 - 1);
  ASSERT_EQ(g.recenters().size(), 1u);
  EXPECT_LT(g.recenters()[0], kLatest);
}

TEST(ThumbsUp, ADropoutKeepsTheHoldUnlessItLastsAndAnIndexThatLeavesForgetsIt) {
  struct Case {
    std::string name;
    std::vector<HandDetection> between;
    int frames;
    int frames_after;  // of thumbs up until the recenter
  };
  for (const Case& c : {
           Case{"0.109 s without it", {open_hand(), open_hand()}, 7, 1},
           Case{"0.125 s without it", {open_hand(), open_hand()}, 8, 10},
           Case{"the hand gone from the list", {open_hand()}, 1, 10},
           Case{"the hand without landmarks", {open_hand(), HandDetection{}}, 1, 1},
       }) {
    SCOPED_TRACE(c.name);
    ThumbsUp g;
    // Past the first 2 s, then 9 frames of thumbs up by the second hand: 1 frame short.
    g.set_hands({open_hand(), open_hand()});
    g.run(2 * 64);
    ASSERT_EQ(g.frames_until_recenter({open_hand(), thumbs_up()}, 9), 0);
    g.set_hands(c.between);
    g.run(c.frames);
    if (c.between.size() < 2) {
      EXPECT_FALSE(g.state().thumbs_up_hold.contains(1));
      EXPECT_FALSE(g.state().thumbs_up_release.contains(1));
    }
    EXPECT_EQ(g.frames_until_recenter({open_hand(), thumbs_up()}, 20), c.frames_after);
  }
}

TEST(ThumbsUp, SwitchedOffItForgetsItsTimersAndNeverRecenters) {
  ThumbsUp g;
  g.set_hands({thumbs_up()});
  g.run(5);
  EXPECT_FALSE(g.state().thumbs_up_hold.empty());
  g.settings().thumbs_up_recenter_enabled = false;
  g.run(3 * 64);
  EXPECT_TRUE(g.recenters().empty());
  EXPECT_TRUE(g.state().thumbs_up_hold.empty());
  g.settings().thumbs_up_recenter_enabled = true;
  g.settings().enabled = false;
  g.run(3 * 64);
  EXPECT_TRUE(g.recenters().empty()) << "hand tracking off";
  EXPECT_TRUE(g.state().thumbs_up_hold.empty());
  g.settings().enabled = true;
  EXPECT_EQ(g.frames_until_recenter({thumbs_up()}, 20), 10);
}

}  // namespace
}  // namespace orvale::plugins::hand_gesture
