/*
 * Passes one shared context from its publisher to captures that may ask before or after it exists.
 * One mutex guards both the context and the pending list, and once a context is set the list stays
 * empty: publishing clears it and later requests are served directly.
 */
#include "plugins/gpu_capture/capture_context.h"

#include <algorithm>

#include "logging/log_target.h"

namespace orvale::plugins::gpu_capture {

void CaptureContextSlot::serve_or_wait(std::uint64_t capture, ContextSender sender) {
  std::lock_guard lock(mutex_);
  if (context_) {
    (void)sender.try_send(context_);
    return;
  }
  pending_.emplace_back(capture, std::move(sender));
}

void CaptureContextSlot::publish(std::shared_ptr<const GpuCaptureContext> context) {
  std::lock_guard lock(mutex_);
  if (context_) return;
  context_ = std::move(context);
  // The result of a send is ignored, so a capture that has gone does not keep the others from
  // being served.
  for (auto& [capture, sender] : pending_)
    (void)sender.try_send(context_);
  pending_.clear();
}

void CaptureContextSlot::forget(std::uint64_t capture) {
  std::lock_guard lock(mutex_);
  // Finds nothing when the capture was already served.
  std::erase_if(pending_, [&](const auto& entry) { return entry.first == capture; });
}

std::shared_ptr<const GpuCaptureContext> CaptureContextSlot::context() const {
  std::lock_guard lock(mutex_);
  return context_;
}

void CaptureContextSlot::set_frame_wake(std::shared_ptr<engine_window::RedrawSignal> wake) {
  std::lock_guard lock(mutex_);
  frame_wake_ = std::move(wake);
}

std::shared_ptr<engine_window::RedrawSignal> CaptureContextSlot::frame_wake() const {
  std::lock_guard lock(mutex_);
  return frame_wake_;
}

std::size_t CaptureContextSlot::waiting() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

GpuCaptureContext capture_context_for(const renderer::GpuContext& device) {
  return {device.imports_host_memory(), device.device_name()};
}

spdlog::logger& gpu_capture_log() {
  static spdlog::logger& log = logging::log_target("orvale::gpu_capture");
  return log;
}

}  // namespace orvale::plugins::gpu_capture
