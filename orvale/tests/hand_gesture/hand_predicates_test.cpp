// The hand shapes at the edges of their thresholds (palm 100 px), the rules that keep them apart,
// and hands without the landmarks a test needs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hand_gesture/scripted_hands.h"
#include "plugins/hand_gesture/hand_predicates.h"

namespace orvale::plugins::hand_gesture {
namespace {

using namespace testing;

// Puts five yes-or-no questions to each scripted hand at once, so a case states which shape is
// found and also that the others are not. shape_of collects the answers in a Shape and text turns
// them into names for the comparison. The hands come from a few base poses with a landmark moved
// or removed, often to just inside and just outside a limit. The later tests use the same poses
// for the points read from a hand and for the choice of the hand that points.
struct Shape {
  bool fist = false;
  bool three_finger_pinch = false;
  bool pinch = false;
  bool thumbs_up = false;
  bool victory = false;
  friend bool operator==(const Shape&, const Shape&) = default;
};

// Joins the names of the shapes that hold, so two at once would read "fist, pinch" and a failure
// names both. No shape at all gives "nothing", not an empty string.
std::string text(const Shape& s) {
  std::string out;
  for (const auto& [on, name] :
       {std::pair{s.fist, "fist"}, std::pair{s.three_finger_pinch, "three-finger pinch"},
        std::pair{s.pinch, "pinch"}, std::pair{s.thumbs_up, "thumbs up"},
        std::pair{s.victory, "victory"}})
    if (on) out += std::string(out.empty() ? "" : ", ") + name;
  return out.empty() ? "nothing" : out;
}

// The answers fill Shape by position. They are all bools, so an order different from the fields
// would compile and swap shapes unnoticed.
Shape shape_of(const HandDetection& hand) {
  return {is_fist(hand), is_three_finger_pinch(hand), is_pinch(hand), is_thumbs_up(hand),
          is_victory(hand)};
}

const Shape kNothing{};
const Shape kFist{.fist = true};
const Shape kThreeFingerPinch{.three_finger_pinch = true};
const Shape kPinch{.pinch = true};
const Shape kThumbsUp{.thumbs_up = true};
const Shape kVictory{.victory = true};

// moved puts one landmark at the given x and y, with an optional depth, in pixels with y growing
// downwards. The index knuckle lies at (0, 100) and the open hand's index tip at (0, -20). With a
// palm of 100 px, a limit in pixels reads directly as a percentage of the palm.
TEST(HandShapes, AtTheEdgesOfTheirThresholds) {
  struct Case {
    std::string name;
    HandDetection hand;
    Shape shape;
  };
  // Pairs of cases close in on a limit. A thumb tip at (-37.9, -20) is 37.9 from the index tip and
  // pinches, one at 38.1 does not, so the limit is 38. Depth counts too: 10 px aside and 40 px
  // deeper is about 41.2 away, hence no pinch. Where two shapes could match, the expected one
  // shows which wins: the plain fist's thumb touches its index tip, yet it is no pinch. A missing
  // landmark rules out the shapes that need it, and a palm of no width, landmark 17 on the index
  // knuckle, gives nothing.
  const std::vector<Case> cases = {
      {"open hand", open_hand(), kNothing},
      {"fist, its thumb tip on the index tip", fist(), kFist},
      {"fist, index tip 44.9 from its middle joint", moved(fist(), 8, 0, 174.9), kFist},
      {"fist, index tip 45.1 from its middle joint", moved(fist(), 8, 0, 175.1), kNothing},
      // The thumb tip 33.6 px from the index tip: a pinch once the hand is no fist.
      {"fist, thumb tip 54.9 from the index knuckle", moved(fist(), 4, -32.94, 143.92), kFist},
      {"fist, thumb tip 55.1 from the index knuckle", moved(fist(), 4, -33.06, 144.08), kPinch},
      {"fist with the little finger up", moved(fist(), 20, 100, -20), kThreeFingerPinch},
      {"thumb 37.9 from the index tip", moved(open_hand(), 4, -37.9, -20), kPinch},
      {"thumb 38.1 from the index tip", moved(open_hand(), 4, -38.1, -20), kNothing},
      {"thumb near in the picture, 40 px deeper", moved(open_hand(), 4, -10, -20, 40), kNothing},
      {"thumb on index and middle tips 22.1 apart",
       moved(moved(open_hand(), 12, 22.1, -20), 4, 11.05, -10), kThreeFingerPinch},
      {"thumb on index and middle tips 21.9 apart",
       moved(moved(open_hand(), 12, 21.9, -20), 4, 10.95, -10), kPinch},
      {"thumbs up", thumbs_up(), kThumbsUp},
      {"thumbs up, tip 14.9 below the middle knuckle", moved(thumbs_up(), 4, -60, 114.9),
       kThumbsUp},
      {"thumbs up, tip 15.1 below the middle knuckle", moved(thumbs_up(), 4, -60, 115.1), kNothing},
      {"thumbs up, index tip 94.9 above its knuckle", moved(thumbs_up(), 8, 0, 5.1), kThumbsUp},
      {"thumbs up, index tip 95.1 above its knuckle", moved(thumbs_up(), 8, 0, 4.9), kNothing},
      {"victory", victory(), kVictory},
      {"victory, index tip 55.1 above its knuckle", moved(victory(), 8, 0, 44.9), kVictory},
      {"victory, index tip 54.9 above its knuckle", moved(victory(), 8, 0, 45.1), kNothing},
      {"victory, thumb 37 from the index tip", moved(victory(), 4, 0, 17), kPinch},
      {"victory, thumb 38.5 from the index tip", moved(victory(), 4, 0, 18.5), kVictory},
      {"victory, thumb on both raised tips", moved(victory(), 4, 16.5, -10), kThreeFingerPinch},
      {"no landmarks", HandDetection{}, kNothing},
      {"fist without landmark 18: its thumb on two tips", without(fist(), 18), kThreeFingerPinch},
      {"thumbs up without landmark 9", without(thumbs_up(), 9), kNothing},
      {"thumbs up without landmark 2", without(thumbs_up(), 2), kNothing},
      {"victory without landmark 12", without(victory(), 12), kNothing},
      {"pinch without landmark 8", without(moved(open_hand(), 4, -30, -20), 8), kNothing},
      {"pinch without landmark 17", without(moved(open_hand(), 4, -30, -20), 17), kNothing},
      {"fist with a palm of no width", moved(fist(), 17, 0, 100), kNothing},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text(shape_of(c.hand)), text(c.shape)) << c.name;
}

TEST(HandPoints, ThePinchMidpointOnlyForAPinchAndTheIndexTipWhenPresent) {
  const HandDetection pinch = moved(open_hand(), 4, -30, -20);
  // Halfway between the thumb tip at (-30, -20) and the index tip at (0, -20), which are 30 px
  // apart and so within the limit of 38.
  EXPECT_EQ(pinch_point(pinch), glm::vec2(-15, -20));
  // The fist's thumb and index tips touch, but a fist is no pinch and therefore has no pinch
  // point.
  EXPECT_EQ(pinch_point(fist()), std::nullopt);
  EXPECT_EQ(pinch_point(open_hand()), std::nullopt);
  EXPECT_EQ(index_tip_point(open_hand()), glm::vec2(0, -20));
  EXPECT_EQ(index_tip_point(without(open_hand(), 8)), std::nullopt);
  EXPECT_EQ(index_tip_point(HandDetection{}), std::nullopt);
}

TEST(FindPointerHand, SkipsFistsAndTheGesturesThatAreSwitchedOn) {
  using persistent_resources::HandTrackingSettings;
  const HandTrackingSettings all_on;
  HandTrackingSettings no_pinch;
  no_pinch.pinch_click_enabled = false;
  HandTrackingSettings no_scroll;
  no_scroll.victory_scroll_enabled = false;
  const HandDetection pinch = moved(open_hand(), 4, -30, -20);
  // Starts from a victory sign, but the thumb on both raised tips makes it a three-finger pinch,
  // so the scroll setting does not hold it back.
  const HandDetection three = moved(victory(), 4, 16.5, -10);
  struct Case {
    std::string name;
    std::vector<HandDetection> hands;
    HandTrackingSettings settings;
    // The index of the hand in the list, so 0 is the first hand and nullopt means that none can
    // point.
    std::optional<std::size_t> pointer;
  };
  // The first hand not busy with something else points. A fist is passed over whatever the
  // settings say; pinches are passed over while pinch clicking is on and a victory sign while
  // scrolling is on. One switch covers both pinches: with it off, a three-finger pinch at index 0
  // points, and with it on the open hand at index 1 does.
  const std::vector<Case> cases = {
      {"no hands", {}, all_on, std::nullopt},
      {"one open hand", {open_hand()}, all_on, 0},
      {"a fist first", {fist(), open_hand()}, all_on, 1},
      {"a fist alone, pinching off", {fist()}, no_pinch, std::nullopt},
      {"a pinch first", {pinch, open_hand()}, all_on, 1},
      {"a pinch first, pinching off", {pinch, open_hand()}, no_pinch, 0},
      {"a three-finger pinch first", {three, open_hand()}, all_on, 1},
      {"a three-finger pinch first, pinching off", {three, open_hand()}, no_pinch, 0},
      {"a victory sign first", {victory(), open_hand()}, all_on, 1},
      {"a victory sign first, scrolling off", {victory(), open_hand()}, no_scroll, 0},
      {"without an index tip", {without(open_hand(), 8), open_hand()}, all_on, 1},
      {"a thumbs up points", {thumbs_up()}, all_on, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(find_pointer_hand(c.hands, c.settings), c.pointer) << c.name;
}

}  // namespace
}  // namespace orvale::plugins::hand_gesture
