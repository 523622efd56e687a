/*
 * Ties each registered capture thread to a registry entry. Registering makes the frame channel and
 * cursor slot, leaves a sender for the context on the shared slot and starts the thread, which
 * blocks until the context arrives and then passes frames into the channel. Erasing the entry ends
 * the thread, and the stop hook takes its sender off the slot so that a thread still waiting for
 * the context wakes up too.
 */
#include "plugins/gpu_capture/capture_registry.h"

#include <fmt/format.h>

#include "data/desktop.h"
#include "desktop/capture.h"

namespace orvale::plugins::gpu_capture {
namespace {

using ContextReceiver = concurrency::Receiver<std::shared_ptr<const GpuCaptureContext>>;

// Hands frames on without waiting; logs the first texture and each new size.
class FrameHandOver {
 public:
  explicit FrameHandOver(FrameSender frames) : frames_(std::move(frames)) {}

  desktop::FrameHandOff operator()(desktop::CaptureFrame frame) {
    // Textures are compared by pointer. Holding the last one keeps it alive, so a new texture
    // cannot appear at the same address and pass for it. It has to be copied before the send below
    // moves it out of the frame.
    if (frame.texture != last_) {
      if (last_) {
        gpu_capture_log().info("GPU capture stream resized to {}×{}", frame.width, frame.height);
      } else {
        gpu_capture_log().info("GPU capture stream active ({}×{})", frame.width, frame.height);
      }
      last_ = frame.texture;
    }
    auto sent = frames_.try_send({std::move(frame.texture), frame.width, frame.height});
    if (sent) {
      gpu_capture_log().trace("GPU capture frame handed over");
      return desktop::FrameHandOff::taken;
    }
    // With two frames already waiting, a third counts as dropped; only a closed channel reports
    // the receiver as gone.
    return sent.error() == concurrency::TrySendError::Disconnected
               ? desktop::FrameHandOff::receiver_gone
               : desktop::FrameHandOff::dropped;
  }

 private:
  FrameSender frames_;
  std::shared_ptr<desktop::SharedCaptureTexture> last_;
};

void run_capture_thread(const desktop::CaptureRequest& request, ContextReceiver& context,
                        FrameSender frames, const desktop::CursorReceiver& cursor,
                        std::stop_token stop) {
  auto ready = context.recv();
  if (!ready) {
    // A stop request drops the sender through the slot, so a closed channel is expected then and
    // logged as an error only otherwise.
    if (!stop.stop_requested()) {
      gpu_capture_log().error("GPU capture thread exited with error: {}",
                              "init channel closed before GPU device was ready");
    }
    return;
  }
  gpu_capture_log().info("GPU capture stream X11+{} device ready", GpuCaptureContext::backend);
  FrameHandOver hand_over(std::move(frames));
  auto ended = data::run_desktop_capture(request, stop, std::ref(hand_over), cursor);
  if (!ended) gpu_capture_log().error("GPU capture thread exited with error: {}", ended.error());
}

}  // namespace

std::unique_ptr<concurrency::Worker> start_display_capture(
    const capture_targets::CaptureOptions& options, const capture_targets::CaptureTargets& targets,
    FrameSender frames, std::shared_ptr<CaptureContextSlot> slot,
    std::shared_ptr<CursorSlot> cursor) {
  const desktop::Dimensions output = targets.output_frame_size(options);
  auto target = options.target ? options.target : targets.primary_display();
  // Leaves before a number is taken or a sender stored, so there is nothing to undo.
  if (!target) return nullptr;
  // Room for one message lets the context be sent before the thread exists to receive it.
  auto [context_sender, context_receiver] =
      concurrency::make_channel<std::shared_ptr<const GpuCaptureContext>>(1);
  const std::uint64_t capture = slot->next_capture();
  slot->serve_or_wait(capture, std::move(context_sender));
  desktop::CaptureRequest request{{}, *target, options.fps, options.show_cursor};
  desktop::CursorReceiver report_cursor;
  if (cursor) {
    // The wake signal is read once here, so one set on the slot later does not reach this
    // capture's cursor reports. The state is published before waking, so the woken loop can find
    // it.
    report_cursor = [cursor = std::move(cursor),
                     wake = slot->frame_wake()](const desktop::CursorState& state) {
      cursor->publish(state);
      if (wake) wake->wake();
    };
  }
  concurrency::WorkerOptions stopping;
  stopping.wake = [slot = std::move(slot), capture] { slot->forget(capture); };
  // Linux thread names hold 15 characters: the prefix takes 12 and the remainder at most 3, so
  // capture 1234 is named gpu_capture_234. The slot still knows it by its full number.
  auto thread = std::make_unique<concurrency::Worker>(
      fmt::format("gpu_capture_{}", capture % 1000),
      [request, context = std::move(context_receiver), frames = std::move(frames),
       report_cursor = std::move(report_cursor)](std::stop_token stop) mutable {
        run_capture_thread(request, context, std::move(frames), report_cursor, stop);
      },
      std::move(stopping));
  gpu_capture_log().info("GPU capture thread spawned ({}×{} @ {} fps)", output.width, output.height,
                         options.fps);
  return thread;
}

bool register_capture(const capture_targets::CaptureOptions& options,
                      const capture_targets::CaptureTargets& targets,
                      engine::Handle<engine::Image> image,
                      engine::Handle<GpuPanelMaterial> material, GpuCaptureRegistry& registry,
                      std::shared_ptr<CaptureContextSlot> slot) {
  auto [sender, receiver] = concurrency::make_channel<CaptureFrameMessage>(frame_channel_capacity);
  // Set before the sender goes to the thread, so that the first frame already wakes the loop.
  if (auto wake = slot->frame_wake()) receiver.on_send([wake] { wake->wake(); });
  auto cursor = std::make_shared<CursorSlot>();
  auto thread = start_display_capture(options, targets, std::move(sender), std::move(slot), cursor);
  if (!thread) return false;
  registry.entries.push_back({std::move(image),
                              std::move(material),
                              std::make_shared<FrameReceiver>(std::move(receiver)),
                              std::move(cursor),
                              {},
                              nullptr,
                              std::move(thread)});
  return true;
}

void remove_capture(GpuCaptureRegistry& registry, engine::AssetId<engine::Image> image) {
  // Erased entries stop and join their threads, so this can block until those have finished.
  std::erase_if(registry.entries,
                [&](const GpuCaptureEntry& entry) { return entry.image.id() == image; });
}

void stop_all_captures(GpuCaptureRegistry& registry) {
  if (registry.entries.empty()) return;
  gpu_capture_log().info("Stopping {} GPU capture stream(s)", registry.entries.size());
  registry.entries.clear();
}

}  // namespace orvale::plugins::gpu_capture
