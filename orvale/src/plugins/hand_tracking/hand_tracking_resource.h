#pragma once

// The stabilised hands of this frame, for the gestures and the hand drawing. Landmarks are
// pixels of a frame_width x frame_height camera frame, x to the right, y downwards.

#include "plugins/passthrough/passthrough_capture.h"

namespace orvale::plugins::hand_tracking {

struct PassthroughHandTrackingResource : passthrough::DetectedHands {};

}  // namespace orvale::plugins::hand_tracking
