#pragma once

// One running passthrough capture: the camera thread, which opens the camera for a device choice
// and keeps the newest picture in the display slot (and, for the hand detector, in the detect
// slot), and the detector thread when one is given. The shared slots and flags of the capture and
// of the hand-tracking side are reference counted: the threads hold them as long as they run.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "concurrency/worker.h"
#include "hand_detection/camera_backend.h"
#include "hand_detection/camera_frame.h"
#include "hand_detection/detector.h"
#include "hand_detection/hands.h"

namespace orvale::plugins::passthrough {

// A value handed between threads under its own lock, held only for the hand-over.
template <class T>
struct Guarded {
  std::mutex mutex;
  T value{};
};

// A camera picture ready to show: R, G, B, A bytes, rows top to bottom without gaps.
struct PassthroughFrame {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The detector's newest result and the size of the frame it refers to.
struct DetectedHands {
  std::vector<hand_detection::HandDetection> hands;
  std::uint32_t frame_width = 0;
  std::uint32_t frame_height = 0;
  std::uint64_t sequence = 0;  // the next with every publication
};

using DisplaySlot = Guarded<std::optional<PassthroughFrame>>;
using DetectSlot = Guarded<std::optional<hand_detection::CameraFrame>>;
using Flag = std::atomic<bool>;

// Shared with the threads; the order of the members is fixed.
struct PassthroughHandTrackingChannels {
  std::shared_ptr<Guarded<DetectedHands>> results;
  std::shared_ptr<Flag> stop;  // of the capture started at start-up
  std::shared_ptr<Flag> enabled;
  std::shared_ptr<Guarded<hand_detection::DetectorConfig>> settings;
  std::shared_ptr<Flag> ready;
};

// What the detector thread works with.
struct DetectorThreadInputs {
  std::shared_ptr<DetectSlot> detect;
  std::shared_ptr<const Flag> stop;
  std::shared_ptr<Guarded<DetectedHands>> results;
  std::shared_ptr<const Flag> enabled;
  std::shared_ptr<Guarded<hand_detection::DetectorConfig>> settings;
  std::shared_ptr<Flag> ready;
};

// The hand detector's thread, given by the hand-tracking side as a resource; it ends when the stop
// flag or the stop token is set.
struct PassthroughDetectorThread {
  std::string name;  // 15 characters at most
  std::function<void(DetectorThreadInputs, std::stop_token)> body;
};

enum class CameraOpening { pending, opened, failed };

// The part of a capture its threads report into.
struct CaptureProgress {
  std::atomic<CameraOpening> opening{CameraOpening::pending};
  std::atomic<int> running{0};  // threads not ended yet
};

struct PassthroughCapture {
  std::shared_ptr<DisplaySlot> display;
  std::shared_ptr<Flag> stop;
  std::shared_ptr<CaptureProgress> progress;
  concurrency::Worker camera;
  std::optional<concurrency::Worker> detector;

  CameraOpening opening() const { return progress->opening.load(); }
  // Both threads have left their bodies; joining them no longer waits.
  bool ended() const { return progress->running.load() == 0; }
};

struct CaptureRequest {
  std::optional<std::string> camera_uid;
  std::optional<std::uint32_t> camera_index;
  bool hand_tracking = false;
};

// The device choice: the uid, else the index in decimal, else "usb".
std::string device_spec(const CaptureRequest& request);

// Clears `stop` and starts the threads; empty when the camera thread cannot be started. Without
// a detector thread the ready flag is set at once.
std::optional<PassthroughCapture> start_passthrough_capture(
    const CaptureRequest& request, std::shared_ptr<hand_detection::CameraBackend> cameras,
    std::shared_ptr<Flag> stop, const PassthroughHandTrackingChannels& channels,
    const PassthroughDetectorThread* detector);

// Asks the capture's threads to end; they are joined later, once ended (or when the capture goes).
void stop_passthrough_capture(PassthroughCapture& capture);

// The picture of a camera frame; empty when the frame holds fewer than its width × height pixels.
std::optional<PassthroughFrame> to_passthrough_frame(const hand_detection::CameraFrame& frame);

}  // namespace orvale::plugins::passthrough
