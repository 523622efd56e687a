#pragma once

// The hands of one image as JSON: per hand the handedness (the landmark network's class and the
// hand it means in an image as taken), the palm score, the hand's region box and the 21 landmarks
// in image pixels.

#include <string>
#include <vector>

#include "hand_detection/hands.h"

namespace hand_detect {

std::string hands_json(const std::vector<hand_detection::HandDetection>& hands);

}  // namespace hand_detect
