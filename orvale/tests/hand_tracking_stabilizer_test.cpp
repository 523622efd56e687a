/*
 * Checks how stabilize_hands carries hands over from one publication to the next, with a
 * HandTrackingStabilizer holding the tracks between calls. A test builds detections with hand(),
 * wraps them in a numbered publication and passes them on with a time; the output of later calls
 * shows what the tracks remember. A hand joins a track by wrist distance and handedness and its
 * landmarks are blended in, while an unmatched hand starts a track of its own. Calls on one
 * stabilizer therefore depend on their order, sequence numbers and times.
 */
#include "plugins/hand_tracking/hand_tracking_stabilizer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvale::plugins::hand_tracking {
namespace {

using hand_detection::HandDetection;
using hand_detection::HandLandmark;
using hand_detection::kHandednessUnknown;

// A hand with landmarks `first`..`last` around its wrist at (x, y); the score names it.
HandDetection hand(double x, double y, double score, std::uint8_t handedness = 0,
                   std::uint64_t first = 0, std::uint64_t last = 20) {
  HandDetection h{.roi_rotation = 0.1,
                  .roi_center_x = x,
                  .roi_center_y = y,
                  .roi_size = 100,
                  .score = score,
                  .frame_width = 1280,
                  .frame_height = 720,
                  .handedness = handedness};
  // Landmark i lies i pixels to the right of x, so index 0, the wrist, is exactly at (x, y). With
  // `first` at 1 the hand has no wrist at all.
  for (std::uint64_t i = first; i <= last; ++i)
    h.landmarks.push_back(
        {.index = i, .x = x + static_cast<double>(i), .y = y, .z = 0, .presence = 0.7});
  return h;
}

HandResults publication(std::vector<HandDetection> hands, std::uint64_t sequence) {
  return {
      .hands = std::move(hands), .frame_width = 1280, .frame_height = 720, .sequence = sequence};
}

std::vector<double> scores(const HandResults& results) {
  std::vector<double> out;
  for (const HandDetection& h : results.hands)
    out.push_back(h.score);
  return out;
}

// Repeating a sequence number does not refresh the track. At k = 4 its age is 4 * 0.05 = 0.2 and
// the hand is still listed; at k = 5 it is 0.25 and gone, and the same publication does not start
// it again.
TEST(Stabilizer, RepeatedPublicationAgesOut) {
  HandTrackingStabilizer s;
  const HandResults same = publication({hand(100, 100, 0.9)}, 1);
  for (int k = 0; k < 10; ++k) {
    const float now = static_cast<float>(k) * 0.05f;
    const HandResults out = stabilize_hands(s, same, now);
    EXPECT_EQ(out.hands.size(), k <= 4 ? 1u : 0u) << k;
    EXPECT_EQ(out.frame_width, 1280u);
    EXPECT_EQ(out.frame_height, 720u);
  }
  const HandResults empty = publication({}, 2);
  for (int k = 0; k < 3; ++k)
    EXPECT_TRUE(stabilize_hands(s, empty, 1.0f + static_cast<float>(k)).hands.empty());
}

TEST(Stabilizer, StillHandUnderNewSequencesStays) {
  HandTrackingStabilizer s;
  for (std::uint64_t k = 0; k < 20; ++k) {
    const HandResults out = stabilize_hands(s, publication({hand(100, 100, 0.9)}, k + 1),
                                            static_cast<float>(k) * 0.05f);
    ASSERT_EQ(out.hands.size(), 1u) << k;
    EXPECT_EQ(s.tracks.size(), 1u);
  }
}

struct DistanceCase {
  double x;
  std::size_t hands;
};

class MatchDistance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(MatchDistance, Within140Pixels) {
  HandTrackingStabilizer s;
  stabilize_hands(s, publication({hand(0, 0, 0.9)}, 1), 0.0f);
  const HandResults out = stabilize_hands(s, publication({hand(GetParam().x, 0, 0.8)}, 2), 0.1f);
  EXPECT_EQ(out.hands.size(), GetParam().hands);
  // An unmatched old track ages out and the new one stays; a matched one was refreshed.
  const HandResults later = stabilize_hands(s, publication({}, 3), 0.25f);
  ASSERT_EQ(later.hands.size(), 1u);
  // A matched track keeps the centre it started with, 0.0, so this value tells which track
  // survived.
  EXPECT_EQ(*later.hands[0].roi_center_x, GetParam().hands == 2 ? GetParam().x : 0.0);
}

INSTANTIATE_TEST_SUITE_P(Wrists, MatchDistance,
                         ::testing::Values(DistanceCase{140.0, 1}, DistanceCase{140.01, 2}));

// The cost is the wrist distance in pixels, plus 40 for the opposite handedness or 10 when either
// side is unknown, and the lowest wins. In SameHandednessBeatsNearer 50 + 40 = 90 loses to 85 + 0.
struct CostCase {
  const char* name;
  std::uint8_t hand_handedness;
  std::uint8_t first_handedness, second_handedness;
  double first_distance, second_distance;
  std::size_t winner;  // 0: the first track, 1: the second
};

class Costs : public ::testing::TestWithParam<CostCase> {};

TEST_P(Costs, CheapestTrackWins) {
  const CostCase& c = GetParam();
  HandTrackingStabilizer s;
  // The tracks stand on either side of the hand at 500, so each distance is set separately: 100
  // and 125 give tracks at 600 and 375.
  const double x[] = {500 + c.first_distance, 500 - c.second_distance};
  stabilize_hands(
      s,
      publication(
          {hand(x[0], 300, 0.1, c.first_handedness), hand(x[1], 300, 0.2, c.second_handedness)}, 1),
      0.0f);
  const HandResults out =
      stabilize_hands(s, publication({hand(500, 300, 0.5, c.hand_handedness)}, 2), 0.1f);
  ASSERT_EQ(out.hands.size(), 2u);
  EXPECT_EQ(out.hands[c.winner].score, 0.5);
  EXPECT_EQ(out.hands[c.winner].roi_center_x, x[c.winner]);
  EXPECT_NE(out.hands[1 - c.winner].score, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Handedness, Costs,
    ::testing::Values(
        // 100 px to the other handedness (140) against 125 px to an unknown one (135).
        CostCase{"OtherAgainstUnknown", 1, 0, kHandednessUnknown, 100, 125, 1},
        // An unknown hand: 30 + 10 against 35 + 10, whatever the tracks are.
        CostCase{"UnknownHandNearest", kHandednessUnknown, 0, 1, 30, 35, 0},
        CostCase{"SameHandednessBeatsNearer", 1, 0, 1, 50, 85, 1},
        CostCase{"EqualCostEarlierTrack", 1, 1, 1, 60, 60, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Stabilizer, BlendsAndAppendsLandmarks) {
  HandTrackingStabilizer s;
  HandDetection first = hand(100, 50, 0.9, 1, 0, 10);
  first.landmarks[3].x = 100;
  stabilize_hands(s, publication({first}, 1), 0.0f);
  HandDetection second = hand(110, 60, 0.7, 1, 0, 20);
  second.landmarks[3].x = 110;
  second.roi_rotation = 0.5;
  second.roi_center_x = 999;
  const HandResults out = stabilize_hands(s, publication({second}, 2), 0.1f);
  ASSERT_EQ(out.hands.size(), 1u);
  const HandDetection& h = out.hands[0];
  ASSERT_EQ(h.landmarks.size(), 21u);
  // Old and new are weighted 0.55 and 0.45: 100 * 0.55 + 110 * 0.45 = 104.5.
  EXPECT_DOUBLE_EQ(h.landmarks[3].x, 104.5);
  for (std::uint64_t i = 0; i <= 20; ++i) {
    EXPECT_EQ(h.landmarks[i].index, i);
    // Landmarks 11 to 20 had no earlier value to blend with, so they enter as detected, at 60.
    EXPECT_DOUBLE_EQ(h.landmarks[i].y, i <= 10 ? 50 * 0.55 + 60 * 0.45 : 60) << i;
  }
  EXPECT_EQ(h.score, 0.7);
  EXPECT_EQ(h.roi_rotation, 0.5);
  EXPECT_EQ(h.roi_center_x, 100);  // kept from the track's start
}

TEST(Stabilizer, OutputListsSurvivorsThenNewHands) {
  HandTrackingStabilizer s;
  stabilize_hands(s, publication({hand(100, 100, 0.1), hand(800, 100, 0.2)}, 1), 0.0f);
  // A hand without a wrist never matches; two hands near one track: the first takes it.
  HandDetection no_wrist = hand(800, 100, 0.3, 0, 1, 20);
  const HandResults out = stabilize_hands(
      s, publication({no_wrist, hand(805, 100, 0.4), hand(810, 100, 0.5)}, 2), 0.1f);
  // Tracks come first: 0.1 is carried over unmatched, and 0.4 has replaced 0.2 on the second
  // track. The hands that found no track follow in the order they were published, 0.3 then 0.5.
  EXPECT_THAT(scores(out), ::testing::ElementsAre(0.1, 0.4, 0.3, 0.5));
}

}  // namespace
}  // namespace orvale::plugins::hand_tracking
