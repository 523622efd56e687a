/*
 * Runs a camera on its own thread and shares its newest picture through locked slots, with an
 * optional detector thread beside it. start_passthrough_capture resets the flags, starts the
 * detector and then the camera, and returns both workers with their shared state. The camera
 * thread opens the device, reports the outcome in CaptureProgress and then loops in stream until
 * the stop flag or its token is set. Slots hold one value each, so a slow reader misses frames but
 * does not hold up the camera with a queue.
 */
#include "plugins/passthrough/passthrough_capture.h"

#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

#include "hand_detection/camera.h"
#include "logging/log_target.h"

namespace orvale::plugins::passthrough {

namespace {

using namespace std::chrono_literals;

spdlog::logger& log() {
  static spdlog::logger& log = logging::log_target("orvale::plugins::passthrough");
  return log;
}

// Linux keeps 15 characters of a thread's name.
constexpr const char* kCameraThreadName = "passthrough-cam";

struct CameraThreadInputs {
  std::string device;
  std::shared_ptr<hand_detection::CameraBackend> cameras;
  std::shared_ptr<DisplaySlot> display;
  std::shared_ptr<DetectSlot> detect;
  std::shared_ptr<const Flag> stop;
  std::shared_ptr<const Flag> enabled;
  std::shared_ptr<Guarded<hand_detection::DetectorConfig>> settings;
  std::shared_ptr<CaptureProgress> progress;
  bool hand_tracking = false;
};

// Waits up to `duration` in short steps; false once the capture is asked to stop.
bool pause_unless_stopped(std::chrono::milliseconds duration, const Flag& stop,
                          const std::stop_token& token) {
  // Sleeps of at most 10 ms keep a stop from waiting for the whole duration: 25 ms becomes about
  // 10, 10 and 5. The stop is checked before the time, so a capture already stopped gets false
  // even for a zero duration.
  const auto until = std::chrono::steady_clock::now() + duration;
  while (!stop.load() && !token.stop_requested()) {
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= 0ms) return true;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, 10ms));
  }
  return false;
}

// Both numbers are copied under one lock, so a scale is not paired with the bias of another
// setting.
std::pair<float, float> brightness(Guarded<hand_detection::DetectorConfig>& settings) {
  const std::scoped_lock lock(settings.mutex);
  return {settings.value.brightness_scale, settings.value.brightness_bias};
}

void stream(const CameraThreadInputs& in, hand_detection::OpenedCamera& camera,
            const std::stop_token& token) {
  // Both frames live outside the loop so that their buffers can be used again from picture to
  // picture.
  hand_detection::CameraFrame frame;
  hand_detection::CameraFrame detect_frame;
  while (!in.stop->load() && !token.stop_requested()) {
    const auto read = hand_detection::read_frame(camera, frame);
    if (!read) {
      // A failing camera answers at once: wait a little before the next try.
      pause_unless_stopped(10ms, *in.stop, token);
      continue;
    }
    // A read can succeed without bringing a picture; such a turn, or one with an empty or sizeless
    // frame, leaves the slots as they were.
    if (!*read || frame.pixels.empty() || frame.width <= 0 || frame.height <= 0) continue;
    // The frame is adjusted in place before either slot is filled, so the shown picture and the
    // detector's copy have the same brightness.
    if (in.hand_tracking) {
      const auto [scale, bias] = brightness(*in.settings);
      hand_detection::adjust_brightness(frame, scale, bias);
    }
    // The conversion runs before the lock is taken; under the lock there is only a move. An unread
    // older picture is replaced.
    if (std::optional<PassthroughFrame> shown = to_passthrough_frame(frame)) {
      const std::scoped_lock lock(in.display->mutex);
      in.display->value = std::move(*shown);
    }
    if (in.hand_tracking && in.enabled->load()) {
      // The copy is made outside the lock, and the swap inside it is short. The slot needs a value
      // to swap with, hence the emplace on first use or after a reader has emptied it.
      hand_detection::copy_frame(detect_frame, frame);
      const std::scoped_lock lock(in.detect->mutex);
      if (!in.detect->value) in.detect->value.emplace();
      // The slot's old buffer comes back for the next copy.
      std::swap(*in.detect->value, detect_frame);
    }
  }
}

void passthrough_camera_thread(const CameraThreadInputs& in, const std::stop_token& token) {
  auto camera =
      hand_detection::open_camera(*in.cameras, in.device, [&](std::chrono::milliseconds duration) {
        // Passing this wait to open_camera lets a stop cut short the pauses made while opening;
        // false tells it that the capture is ending.
        return pause_unless_stopped(duration, *in.stop, token);
      });
  if (!camera) {
    log().error("Passthrough capture thread failed to open camera for requested device {}",
                in.device);
    log().debug("{}", camera.error());
    in.progress->opening.store(CameraOpening::failed);
    return;
  }
  log().info("Passthrough camera stream opened on index {} ({}x{})", camera->index, camera->width,
             camera->height);
  // Set before the first read, so `opened` does not yet mean that the display slot holds a
  // picture.
  in.progress->opening.store(CameraOpening::opened);
  stream(in, *camera, token);
}

// Runs `body` and counts the thread out when it leaves, the camera closed.
template <class Body>
concurrency::Worker counted_worker(std::string name, std::shared_ptr<CaptureProgress> progress,
                                   Body body) {
  // Counted before the thread exists, so ended() cannot see 0 while a thread is still starting. If
  // the Worker's constructor throws, the thread never counts itself out, and the caller has to
  // take the 1 back.
  progress->running.fetch_add(1);
  return concurrency::Worker(std::move(name),
                             [progress, body = std::move(body)](std::stop_token token) mutable {
                               body(token);
                               progress->running.fetch_sub(1);
                             },
                             {.stop_time = 2000ms});
}

}  // namespace

std::string device_spec(const CaptureRequest& request) {
  // A uid wins even when an index is also set; with only index 2 the result is "2".
  if (request.camera_uid) return *request.camera_uid;
  if (request.camera_index) return std::to_string(*request.camera_index);
  return "usb";
}

std::optional<PassthroughFrame> to_passthrough_frame(const hand_detection::CameraFrame& frame) {
  PassthroughFrame shown{hand_detection::frame_to_rgba(frame),
                         static_cast<std::uint32_t>(frame.width),
                         static_cast<std::uint32_t>(frame.height)};
  // Widening to size_t before multiplying keeps large sizes from wrapping in 32 bits. A 640 × 480
  // frame needs 640 × 480 × 4 = 1,228,800 bytes; with fewer, a reader trusting width and height
  // would run past the end.
  if (shown.rgba.size() < std::size_t{shown.width} * shown.height * 4) return std::nullopt;
  return shown;
}

std::optional<PassthroughCapture> start_passthrough_capture(
    const CaptureRequest& request, std::shared_ptr<hand_detection::CameraBackend> cameras,
    std::shared_ptr<Flag> stop, const PassthroughHandTrackingChannels& channels,
    const PassthroughDetectorThread* detector) {
  // Has to come before any thread starts: the flag may still be set from an earlier capture, and
  // the new threads would leave at once.
  stop->store(false);
  auto display = std::make_shared<DisplaySlot>();
  auto detect = std::make_shared<DetectSlot>();
  auto progress = std::make_shared<CaptureProgress>();

  std::optional<concurrency::Worker> detector_worker;
  // The body is checked too, because calling an empty std::function throws.
  if (request.hand_tracking && detector && detector->body) {
    // Cleared before the detector starts; clearing it afterwards could wipe out a `true` the
    // detector had already set.
    channels.ready->store(false);
    try {
      detector_worker = counted_worker(
          detector->name, progress,
          [inputs = DetectorThreadInputs{detect, stop, channels.results, channels.enabled,
                                         channels.settings, channels.ready},
           body = detector->body](const std::stop_token& token) { body(inputs, token); });
    } catch (const std::system_error&) {
      // The detector is optional: if its thread cannot start, its count is taken back and the
      // capture goes on with the camera alone.
      progress->running.fetch_sub(1);
    }
  }
  // Nothing loads when no detector runs.
  if (!detector_worker) channels.ready->store(true);

  try {
    concurrency::Worker camera =
        counted_worker(kCameraThreadName, progress,
                       [in = CameraThreadInputs{device_spec(request), std::move(cameras), display,
                                                detect, stop, channels.enabled, channels.settings,
                                                progress, request.hand_tracking}](
                           const std::stop_token& token) { passthrough_camera_thread(in, token); });
    return PassthroughCapture{std::move(display), std::move(stop), std::move(progress),
                              std::move(camera), std::move(detector_worker)};
  } catch (const std::system_error&) {
    progress->running.fetch_sub(1);
    // A detector started above may already be running on this flag; setting it lets that thread
    // end, since no capture is returned through which to stop it.
    stop->store(true);
    return std::nullopt;
  }
}

void stop_passthrough_capture(PassthroughCapture& capture) {
  // Only sets the flag and returns without waiting; ended() tells when both threads have left.
  capture.stop->store(true);
}

}  // namespace orvale::plugins::passthrough
