/*
 * Decides hand shapes by comparing distances between landmarks with multiples of the palm width.
 * Fist and pinches are measured with depth, thumbs-up and victory flat in the picture, and a test
 * takes its palm and its limits from the same kind of distance. The shapes build on each other:
 * the three-finger pinch rules out a fist, the plain pinch rules out both, and victory rules out
 * all three, so one hand never clicks and scrolls at once. Missing landmarks travel as empty
 * optionals until a comparison turns them into false. Nothing is kept between calls.
 */
#include "plugins/hand_gesture/hand_predicates.h"

#include <cmath>
#include <limits>

namespace orvale::plugins::hand_gesture {
namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// Positions in a hand's landmark list. Each finger takes four in a row from knuckle to tip, so the
// tip is the knuckle plus 3 (5 and 8 for the index finger).
constexpr std::size_t kWrist = 0;
constexpr std::size_t kThumbJoint = 2;
constexpr std::size_t kThumbLastJoint = 3;
constexpr std::size_t kThumbTip = 4;
constexpr std::size_t kIndexKnuckle = 5;
constexpr std::size_t kIndexTip = 8;
constexpr std::size_t kMiddleKnuckle = 9;
constexpr std::size_t kMiddleTip = 12;
constexpr std::size_t kRingKnuckle = 13;
constexpr std::size_t kRingTip = 16;
constexpr std::size_t kLittleKnuckle = 17;
constexpr std::size_t kLittleTip = 20;

using hand_detection::HandLandmark;

// The distance of two landmarks in the picture (x, y) or with depth; none when one is missing.
std::optional<double> distance_2d(const HandDetection& hand, std::size_t a, std::size_t b) {
  const HandLandmark* p = hand_detection::landmark(hand, a);
  const HandLandmark* q = hand_detection::landmark(hand, b);
  if (!p || !q) return std::nullopt;
  return std::hypot(p->x - q->x, p->y - q->y);
}

std::optional<double> distance_3d(const HandDetection& hand, std::size_t a, std::size_t b) {
  const HandLandmark* p = hand_detection::landmark(hand, a);
  const HandLandmark* q = hand_detection::landmark(hand, b);
  if (!p || !q) return std::nullopt;
  return std::hypot(p->x - q->x, p->y - q->y, p->z - q->z);
}

// The caller passes the distance function so that the palm is in the same measure as the distances
// it will limit. A palm of zero width gives none: every limit scaled by it would shrink to zero,
// and the three-finger pinch divides by it.
std::optional<double> palm_width(const HandDetection& hand,
                                 std::optional<double> (*distance)(const HandDetection&,
                                                                   std::size_t, std::size_t)) {
  if (hand.landmarks.empty()) return std::nullopt;
  const std::optional<double> palm = distance(hand, kIndexKnuckle, kLittleKnuckle);
  if (!palm || *palm <= kEpsilon) return std::nullopt;
  return palm;
}

// distance(a, b) <= limit, false when a landmark is missing.
bool within(std::optional<double> distance, double limit) {
  return distance && *distance <= limit;
}

// Not the negation of `within`: with a missing landmark both are false, so `!within` must not
// stand in for it.
bool beyond(std::optional<double> distance, double limit) {
  return distance && *distance > limit;
}

// The tip near its knuckle, or no farther from the wrist than 1.25 knuckle-to-wrist lengths.
bool finger_folded(const HandDetection& hand, std::size_t tip, std::size_t knuckle, double palm) {
  const auto to_knuckle = distance_2d(hand, tip, knuckle);
  const auto tip_to_wrist = distance_2d(hand, tip, kWrist);
  const auto knuckle_to_wrist = distance_2d(hand, knuckle, kWrist);
  if (!to_knuckle || !tip_to_wrist || !knuckle_to_wrist) return false;
  // Either sign is enough. With a palm of 80 and the knuckle 100 from the wrist, a tip up to 76
  // from the knuckle or up to 125 from the wrist counts as folded.
  return *to_knuckle <= 0.95 * palm || *tip_to_wrist <= 1.25 * *knuckle_to_wrist;
}

// y of a above y of b plus `margin` (y grows downwards).
bool above(const HandDetection& hand, std::size_t a, std::size_t b, double margin) {
  const HandLandmark* p = hand_detection::landmark(hand, a);
  const HandLandmark* q = hand_detection::landmark(hand, b);
  return p && q && p->y < q->y + margin;
}

std::optional<glm::vec2> point(const HandLandmark* landmark) {
  if (!landmark) return std::nullopt;
  return glm::vec2(static_cast<float>(landmark->x), static_cast<float>(landmark->y));
}

}  // namespace

// Each of the four fingertips must lie near its own middle joint and near the wrist, and the thumb
// tip near the index knuckle. For a palm of 80 the limits are 36, 88 and 44.
bool is_fist(const HandDetection& hand) {
  const std::optional<double> palm = palm_width(hand, distance_3d);
  if (!palm) return false;
  constexpr std::size_t kFingers[][2] = {{8, 6}, {12, 10}, {16, 14}, {20, 18}};
  for (const auto& [tip, middle_joint] : kFingers) {
    if (!within(distance_3d(hand, tip, middle_joint), 0.45 * *palm) ||
        !within(distance_3d(hand, tip, kWrist), 1.1 * *palm))
      return false;
  }
  return within(distance_3d(hand, kThumbTip, kIndexKnuckle), 0.55 * *palm);
}

// The thumb tip touches both the index and middle tips while those two stay apart. With a palm of
// 100 and the thumb 30 from both, tips 30 apart pass; tips 15 apart fail, and `is_pinch` then
// takes the hand as a plain pinch.
bool is_three_finger_pinch(const HandDetection& hand) {
  if (is_fist(hand)) return false;
  const std::optional<double> palm = palm_width(hand, distance_3d);
  if (!palm) return false;
  const std::optional<double> spread = distance_3d(hand, kIndexTip, kMiddleTip);
  return within(distance_3d(hand, kThumbTip, kIndexTip), 0.38 * *palm) &&
         within(distance_3d(hand, kThumbTip, kMiddleTip), 0.38 * *palm) && spread &&
         *spread / *palm >= 0.22;
}

bool is_pinch(const HandDetection& hand) {
  // The fist needs its own test here, because `is_three_finger_pinch` is false for a fist too, and
  // a fist's thumb may well lie close to the index tip.
  if (is_three_finger_pinch(hand) || is_fist(hand)) return false;
  const std::optional<double> palm = palm_width(hand, distance_3d);
  return palm && within(distance_3d(hand, kThumbTip, kIndexTip), 0.38 * *palm);
}

bool is_thumbs_up(const HandDetection& hand) {
  const std::optional<double> palm = palm_width(hand, distance_2d);
  if (!palm) return false;
  constexpr std::size_t kFingers[][2] = {{kIndexTip, kIndexKnuckle},
                                         {kMiddleTip, kMiddleKnuckle},
                                         {kRingTip, kRingKnuckle},
                                         {kLittleTip, kLittleKnuckle}};
  for (const auto& [tip, knuckle] : kFingers) {
    if (!finger_folded(hand, tip, knuckle, *palm)) return false;
  }
  // With the fingers folded, the thumb must stand out: its tip farther from the wrist than its
  // lower joint, clear of its last joint and of the index knuckle. The last test has slack: for a
  // palm of 80 the tip may lie just under 12 pixels below the middle knuckle.
  const std::optional<double> thumb_joint_to_wrist = distance_2d(hand, kThumbJoint, kWrist);
  return thumb_joint_to_wrist &&
         beyond(distance_2d(hand, kThumbTip, kWrist), 1.12 * *thumb_joint_to_wrist) &&
         beyond(distance_2d(hand, kThumbTip, kThumbLastJoint), 0.18 * *palm) &&
         beyond(distance_2d(hand, kThumbTip, kIndexKnuckle), 0.5 * *palm) &&
         above(hand, kThumbTip, kMiddleKnuckle, 0.15 * *palm);
}

// Not the opposite of `finger_folded`; the two overlap. With a palm of 80 and the knuckle 100 from
// the wrist, a tip 50 from the knuckle and 120 from the wrist passes both, so a caller must ask
// for the one it means.
bool finger_extended(const HandDetection& hand, std::size_t tip, std::size_t knuckle, double palm) {
  const std::optional<double> knuckle_to_wrist = distance_2d(hand, knuckle, kWrist);
  return knuckle_to_wrist && beyond(distance_2d(hand, tip, knuckle), 0.55 * palm) &&
         beyond(distance_2d(hand, tip, kWrist), 1.12 * *knuckle_to_wrist);
}

bool is_victory(const HandDetection& hand) {
  if (is_fist(hand) || is_pinch(hand) || is_three_finger_pinch(hand)) return false;
  const std::optional<double> palm = palm_width(hand, distance_2d);
  if (!palm) return false;
  // Folded ring and little fingers tell the sign from an open hand. The zero margins want both
  // raised tips strictly higher in the picture than their knuckles, so a sign turned upside down
  // fails.
  return finger_folded(hand, kRingTip, kRingKnuckle, *palm) &&
         finger_folded(hand, kLittleTip, kLittleKnuckle, *palm) &&
         finger_extended(hand, kIndexTip, kIndexKnuckle, *palm) &&
         finger_extended(hand, kMiddleTip, kMiddleKnuckle, *palm) &&
         above(hand, kIndexTip, kIndexKnuckle, 0.0) && above(hand, kMiddleTip, kMiddleKnuckle, 0.0);
}

std::optional<glm::vec2> pinch_point(const HandDetection& hand) {
  if (!is_pinch(hand)) return std::nullopt;
  const auto thumb = point(hand_detection::landmark(hand, kThumbTip));
  const auto index = point(hand_detection::landmark(hand, kIndexTip));
  // Both optionals hold a value here: `is_pinch` has measured the distance between these two
  // landmarks, which fails when either is missing.
  return (*thumb + *index) * 0.5f;
}

std::optional<glm::vec2> index_tip_point(const HandDetection& hand) {
  return point(hand_detection::landmark(hand, kIndexTip));
}

// The lowest list position wins when several hands qualify. A pinch or victory sign rules a hand
// out only while its gesture is switched on; with pinch click off, a pinching hand can still be
// the pointer. A fist never is.
std::optional<std::size_t> find_pointer_hand(
    std::span<const HandDetection> hands,
    const persistent_resources::HandTrackingSettings& settings) {
  for (std::size_t i = 0; i < hands.size(); ++i) {
    const HandDetection& hand = hands[i];
    if (is_fist(hand) || !index_tip_point(hand)) continue;
    if (settings.pinch_click_enabled && (is_pinch(hand) || is_three_finger_pinch(hand))) continue;
    if (settings.victory_scroll_enabled && is_victory(hand)) continue;
    return i;
  }
  return std::nullopt;
}

}  // namespace orvale::plugins::hand_gesture
