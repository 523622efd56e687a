#pragma once

// What every capture thread waits for: the renderer's device as the captures need to know it,
// published once by the render world's warm-up. A capture that starts before the warm-up leaves
// the sender of its init channel in the pending list, which the warm-up serves; the test and the
// publishing happen under one mutex, so no capture is missed.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <spdlog/logger.h>

#include "concurrency/channel.h"
#include "engine_window/redraw.h"
#include "renderer/gpu_context.h"

namespace orvale::plugins::gpu_capture {

struct GpuCaptureContext {
  // Frames are sampled in place from their shared memory; otherwise copied into the panel's
  // texture every frame.
  bool import_host_memory = false;
  std::string device_name;

  // "Vulkan": the renderer's back end.
  static constexpr const char* backend = "Vulkan";
};

using ContextSender = concurrency::Sender<std::shared_ptr<const GpuCaptureContext>>;

class CaptureContextSlot {
 public:
  // The context at once when published, else later (the sender waits in the pending list).
  void serve_or_wait(std::uint64_t capture, ContextSender sender);
  // Publishes the context (once; later calls keep the first) and serves every waiting capture.
  void publish(std::shared_ptr<const GpuCaptureContext> context);
  // Drops a waiting capture's sender: its thread sees the init channel closed.
  void forget(std::uint64_t capture);
  std::shared_ptr<const GpuCaptureContext> context() const;
  std::size_t waiting() const;
  // A number for a new capture.
  std::uint64_t next_capture() { return ++captures_; }
  // What each new frame of a capture wakes: the frame loop's signal.
  void set_frame_wake(std::shared_ptr<engine_window::RedrawSignal> wake);
  std::shared_ptr<engine_window::RedrawSignal> frame_wake() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const GpuCaptureContext> context_;
  std::vector<std::pair<std::uint64_t, ContextSender>> pending_;
  std::atomic<std::uint64_t> captures_{0};
  std::shared_ptr<engine_window::RedrawSignal> frame_wake_;
};

// The slot, in the main and the render world alike (one per app: the process has one app).
struct GpuCaptureBridge {
  std::shared_ptr<CaptureContextSlot> slot = std::make_shared<CaptureContextSlot>();
};

// The context a renderer's device gives: import where the device samples host memory.
GpuCaptureContext capture_context_for(const renderer::GpuContext& device);

// "orvale::gpu_capture".
spdlog::logger& gpu_capture_log();

}  // namespace orvale::plugins::gpu_capture
