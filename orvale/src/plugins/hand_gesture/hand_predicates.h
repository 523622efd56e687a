#pragma once

// Hand shapes read from the 21 landmarks, measured in palm widths (the distance of the index and
// little finger knuckles, 5 and 17) so that they hold at any distance from the camera. A
// landmark a hand does not carry makes the test that needs it false.

#include <cstddef>
#include <optional>
#include <span>

#include <glm/vec2.hpp>

#include "hand_detection/hands.h"
#include "persistent_resources/hand_tracking_settings.h"

namespace orvale::plugins::hand_gesture {

using hand_detection::HandDetection;

bool is_fist(const HandDetection& hand);
bool is_three_finger_pinch(const HandDetection& hand);
bool is_pinch(const HandDetection& hand);
bool is_thumbs_up(const HandDetection& hand);
// The finger's tip lies well away from its knuckle and from the wrist; `palm` in pixels (2-D).
bool finger_extended(const HandDetection& hand, std::size_t tip, std::size_t knuckle, double palm);
bool is_victory(const HandDetection& hand);

// Between the thumb and index tips, for a pinch.
std::optional<glm::vec2> pinch_point(const HandDetection& hand);
std::optional<glm::vec2> index_tip_point(const HandDetection& hand);

// The first hand that points with its index finger and makes no gesture that is switched on.
std::optional<std::size_t> find_pointer_hand(
    std::span<const HandDetection> hands,
    const persistent_resources::HandTrackingSettings& settings);

}  // namespace orvale::plugins::hand_gesture
