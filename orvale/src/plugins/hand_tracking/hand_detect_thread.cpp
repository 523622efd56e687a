/*
 * Runs one detector in a loop between two mutex-guarded slots, taking camera frames from one and
 * publishing hands to the other. Settings are read anew on each enabled pass and put into the
 * running detector when they differ. Each lock is held only for a copy or a move, never during
 * detection or a wait. The stop flags are looked at once per pass, so stopping takes effect after
 * the current detection or sleep.
 */
#include "plugins/hand_tracking/hand_detect_thread.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "logging/log_target.h"

namespace orvale::plugins::hand_tracking {
namespace {

using namespace std::chrono_literals;
using hand_detection::DetectorConfig;

constexpr auto kDisabledWait = 16ms;
constexpr auto kNoFrameWait = 2ms;

spdlog::logger& log() {
  static spdlog::logger& target = logging::log_target("orvale::plugins::hand_tracking");
  return target;
}

DetectorConfig read_settings(passthrough::Guarded<DetectorConfig>& settings) {
  const std::scoped_lock lock(settings.mutex);
  return settings.value;
}

// The brightness stays the camera thread's.
DetectorConfig for_detector(DetectorConfig config) {
  config.brightness_scale = 1.0f;
  config.brightness_bias = 0.0f;
  return config;
}

// Compares field by field: a field added to the configuration must be added here too, or a change
// to it alone would not reach the running detector.
bool same(const DetectorConfig& a, const DetectorConfig& b) {
  return a.detector_conf == b.detector_conf && a.min_landmark_score == b.min_landmark_score &&
         a.brightness_scale == b.brightness_scale && a.brightness_bias == b.brightness_bias &&
         a.max_detections == b.max_detections;
}

// Leaves the slot empty, so a frame is detected at most once.
std::optional<hand_detection::CameraFrame> take_frame(passthrough::DetectSlot& slot) {
  const std::scoped_lock lock(slot.mutex);
  return std::exchange(slot.value, std::nullopt);
}

}  // namespace

void passthrough_hand_detect_thread(const passthrough::DetectorThreadInputs& inputs,
                                    const std::stop_token& stop, const DetectorFactory& make) {
  // Holds the settings as read, brightness included. Comparing new settings with `detector.config`
  // instead would find a difference on every pass whenever the brightness is not 1 and 0.
  DetectorConfig used = read_settings(*inputs.settings);
  auto built = make(for_detector(used));
  if (!built) {
    log().error("Passthrough hand tracking: failed to init detector: {}", built.error());
    // Ready means that the attempt to build is over, not that a detector exists.
    inputs.ready->store(true);
    return;
  }
  hand_detection::HandDetector detector = std::move(*built);
  inputs.ready->store(true);
  log().info("Passthrough hand detector ready");

  auto& results = *inputs.results;
  while (!inputs.stop->load() && !stop.stop_requested()) {
    if (!inputs.enabled->load()) {
      {
        const std::scoped_lock lock(results.mutex);
        // Clears the hands once on switching off. Later passes find them empty and leave the
        // sequence number alone, so readers see a single change.
        if (!results.value.hands.empty()) {
          results.value = {{}, 0, 0, results.value.sequence + 1};
        }
      }
      // Throws away the waiting frame, so that switching on again does not begin with an old
      // picture.
      take_frame(*inputs.detect);
      std::this_thread::sleep_for(kDisabledWait);
      continue;
    }
    if (const DetectorConfig wanted = read_settings(*inputs.settings); !same(wanted, used)) {
      detector.config = for_detector(wanted);
      used = wanted;
    }
    const std::optional<hand_detection::CameraFrame> frame = take_frame(*inputs.detect);
    if (!frame) {
      std::this_thread::sleep_for(kNoFrameWait);
      continue;
    }
    // No sleep is needed: the bad frame has already left the slot. As with a failed detection
    // below, the last published hands stay.
    if (frame->pixels.empty() || frame->width <= 0 || frame->height <= 0) continue;
    auto hands = hand_detection::process_frame(detector, *frame);
    if (!hands) {
      log().warn("Passthrough hand detection failed: {}", hands.error());
      continue;
    }
    const std::scoped_lock lock(results.mutex);
    // A frame without hands is published as well, which is how hands that left the picture
    // disappear.
    results.value = {std::move(*hands), static_cast<std::uint32_t>(std::max(frame->width, 0)),
                     static_cast<std::uint32_t>(std::max(frame->height, 0)),
                     results.value.sequence + 1};
  }
}

passthrough::PassthroughDetectorThread hand_detect_thread(DetectorFactory make) {
  return {kDetectThreadName,
          [make = std::move(make)](passthrough::DetectorThreadInputs inputs, std::stop_token stop) {
            passthrough_hand_detect_thread(inputs, stop, make);
          }};
}

}  // namespace orvale::plugins::hand_tracking
