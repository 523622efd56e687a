#pragma once

// The thread "passthrough-hand-detect" (Linux keeps 15 characters): builds the hand detector,
// then runs it on the newest camera frame of the detect slot and publishes the hands it finds,
// each publication with the next sequence number. The camera thread has already brightened the
// frames, so the detector always runs with brightness 1 and 0.

#include <expected>
#include <functional>
#include <stop_token>
#include <string>

#include "hand_detection/detector.h"
#include "plugins/passthrough/passthrough_capture.h"

namespace orvale::plugins::hand_tracking {

inline constexpr const char* kDetectThreadName = "passthrough-han";
using DetectorFactory = std::function<std::expected<hand_detection::HandDetector, std::string>(
    const hand_detection::DetectorConfig&)>;

// Ends when the capture's stop flag or the token is set, or at once when the detector cannot be
// built; the ready flag is set either way.
void passthrough_hand_detect_thread(const passthrough::DetectorThreadInputs& inputs,
                                    const std::stop_token& stop, const DetectorFactory& make);

// The thread as the passthrough capture starts it.
passthrough::PassthroughDetectorThread hand_detect_thread(
    DetectorFactory make = hand_detection::new_detector);

}  // namespace orvale::plugins::hand_tracking
