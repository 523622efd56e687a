/*
 * Builds the channels between engine and bridge thread, starts that thread and brings it down
 * within a time limit. The engine keeps the command sender and the event receiver, while the
 * opposite ends move into the thread's inputs. Stopping raises the driver shutdown flag, sends
 * Shutdown, then waits on a ThreadFinished that the slot and the thread share. A stop empties the
 * thread slot, so a release after an earlier shutdown has no thread left to wait for.
 */
#include "ar_bridge/ar_bridge.h"

#include <cstdio>
#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include "ar_bridge/fusion_state.h"
#include "ar_bridge/log_targets.h"
#include "ar_drivers/driver_shutdown.h"
#include "bridge_thread.h"

namespace ar_bridge {
namespace {

// 50ms, 2s.
std::string duration_text(std::chrono::milliseconds limit) {
  // Whole seconds lose the milliseconds: 2000 gives "2s", while 50 and 1500 give "50ms" and
  // "1500ms".
  if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + "s";
  return std::to_string(limit.count()) + "ms";
}

void stop_bridge_thread(ArBridge& bridge, std::chrono::milliseconds limit) {
  // The result of the send is dropped because a closed channel, as on the idle bridge, is no
  // obstacle to stopping.
  ar_drivers::set_driver_shutdown();
  (void)bridge.command_sender().send(common_kvo::fusion_command::Shutdown{});
  join_with_timeout(bridge.thread_slot(), limit);
}

}  // namespace

void ThreadFinished::signal() {
  std::lock_guard lock(mutex);
  done = true;
  changed.notify_all();
}

void join_with_timeout(ThreadSlot& slot, std::chrono::milliseconds limit) {
  std::optional<std::thread> thread;
  std::shared_ptr<ThreadFinished> finished;
  {
    std::lock_guard lock(slot.mutex);
    // A moved-from optional would still hold an empty std::thread, so exchange is what makes a
    // second call see no thread and return early.
    thread = std::exchange(slot.thread, std::nullopt);
    finished = slot.finished;
  }
  if (!thread) return;
  bool done;
  {
    std::unique_lock lock(finished->mutex);
    // The predicate covers a signal given before this wait began, as well as spurious wakeups.
    done = finished->changed.wait_for(lock, limit, [&] { return finished->done; });
  }
  if (done) {
    // Signalling is the thread's last act, so this join has next to nothing left to wait for.
    thread->join();
    return;
  }
  native_log().error("ar_bridge shutdown timed out after {}; continuing app exit",
                     duration_text(limit));
  // Destroying a joinable std::thread would terminate the process. The detached thread can still
  // signal later, since it shares ownership of the ThreadFinished.
  thread->detach();
}

ArBridge::ArBridge(ar_drivers::Sender<FusionCommand> commands,
                   ar_drivers::Receiver<FusionEvent> events,
                   std::optional<ar_drivers::Receiver<ar_drivers::CameraFrame>> camera_frames)
    : command_sender_(std::move(commands)),
      event_receiver_(std::move(events)),
      camera_frame_receiver_(std::move(camera_frames)) {}

// The other bridge's optionals must end up empty, because release_ar_bridge reads an empty command
// sender as nothing to release. Its slot pointer becomes null, so thread_slot() must not be called
// on it afterwards.
ArBridge::ArBridge(ArBridge&& other) noexcept
    : command_sender_(std::exchange(other.command_sender_, std::nullopt)),
      event_receiver_(std::exchange(other.event_receiver_, std::nullopt)),
      camera_frame_receiver_(std::exchange(other.camera_frame_receiver_, std::nullopt)),
      thread_slot_(std::move(other.thread_slot_)) {}

ArBridge& ArBridge::operator=(ArBridge&& other) noexcept {
  if (this != &other) {
    // The old thread has to be stopped while its sender and slot are still here; this can wait for
    // up to kReleaseLimit.
    release_ar_bridge(*this);
    command_sender_ = std::exchange(other.command_sender_, std::nullopt);
    event_receiver_ = std::exchange(other.event_receiver_, std::nullopt);
    camera_frame_receiver_ = std::exchange(other.camera_frame_receiver_, std::nullopt);
    thread_slot_ = std::move(other.thread_slot_);
  }
  return *this;
}

ArBridge::~ArBridge() {
  release_ar_bridge(*this);
}

ArBridge start_ar_bridge(std::optional<ar_driver_utils::GlassesConfig> config,
                         std::optional<ar_driver_utils::ArDeviceType> kind,
                         std::filesystem::path storage_dir, common_kvo::ImuFilterType filter,
                         BridgeEnvironment environment) {
  // An earlier stop leaves the flag raised, so it is cleared before the new thread starts.
  ar_drivers::clear_driver_shutdown();
  auto [event_sender, event_receiver] = ar_drivers::make_channel<FusionEvent>(kEventCapacity);
  auto [command_sender, command_receiver] =
      ar_drivers::make_channel<FusionCommand>(kCommandCapacity);
  std::optional<ar_drivers::Sender<ar_drivers::CameraFrame>> frame_sender;
  std::optional<ar_drivers::Receiver<ar_drivers::CameraFrame>> frame_receiver;
  if (config && config->enable_camera_callback) {
    auto [sender, receiver] =
        ar_drivers::make_channel<ar_drivers::CameraFrame>(kCameraFrameCapacity);
    frame_sender.emplace(std::move(sender));
    frame_receiver.emplace(std::move(receiver));
  }
  ArBridge bridge(std::move(command_sender), std::move(event_receiver), std::move(frame_receiver));

  auto finished = std::make_shared<ThreadFinished>();
  BridgeThreadInputs inputs{std::move(config),           std::move(kind),
                            std::move(storage_dir),      std::move(filter),
                            std::move(environment),      std::move(event_sender),
                            std::move(command_receiver), std::move(frame_sender)};
  // The slot lives on the heap behind a shared_ptr, so this reference and the lock stay valid even
  // if returning moves the bridge.
  ThreadSlot& slot = bridge.thread_slot();
  std::lock_guard lock(slot.mutex);
  slot.finished = finished;
  try {
    slot.thread.emplace(run_bridge_thread, std::move(inputs), std::move(finished));
  } catch (const std::system_error&) {
    std::fputs("failed to spawn thread\n", stderr);
    std::terminate();  // the terminate handler reports the failure as a panic
  }
  return bridge;
}

ArBridge idle_ar_bridge() {
  ar_drivers::clear_driver_shutdown();
  auto [event_sender, event_receiver] = ar_drivers::make_channel<FusionEvent>(kEventCapacity);
  auto [command_sender, command_receiver] =
      ar_drivers::make_channel<FusionCommand>(kIdleCommandCapacity);
  return ArBridge(std::move(command_sender), std::move(event_receiver), std::nullopt);
  // The event sender and the command receiver go here: the channels are closed from the start.
}

bool send_fusion_command(const ArBridge& bridge, FusionCommand command) {
  if (bridge.command_sender().send(std::move(command))) return true;
  native_log().error("Error sending command: {}", kSendErrorText);
  return false;
}

void shutdown_ar_bridge(ArBridge& bridge) {
  stop_bridge_thread(bridge, kShutdownLimit);
}

void release_ar_bridge(ArBridge& bridge) {
  // The sender doubles as the mark of a live bridge, which lets the destructor run after an
  // explicit release or a move.
  if (!bridge.command_sender_) return;
  // The thread is stopped first: this needs the sender, and the event channel keeps its receiver
  // during the wait.
  stop_bridge_thread(bridge, kReleaseLimit);
  bridge.camera_frame_receiver_.reset();
  bridge.event_receiver_.reset();
  bridge.command_sender_.reset();
}

}  // namespace ar_bridge
