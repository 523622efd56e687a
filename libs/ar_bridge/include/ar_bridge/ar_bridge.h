#pragma once

// The tracking bridge: one thread, "ar_bridge", owns the glasses driver, fuses its events into
// the head pose and carries out FusionCommand values; the engine holds the ArBridge resource with
// the command sender and the event receiver, and takes events every frame without waiting.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "ar_bridge/clock.h"
#include "ar_driver_utils/ar_device_type.h"
#include "ar_driver_utils/glasses_config.h"
#include "ar_drivers/channel.h"
#include "ar_drivers/detector.h"
#include "ar_drivers/glasses_device.h"
#include "common_kvo/fusion.h"

namespace ar_bridge {

using common_kvo::FusionCommand;
using common_kvo::FusionEvent;

inline constexpr std::size_t kCommandCapacity = 32;
inline constexpr std::size_t kIdleCommandCapacity = 5;
inline constexpr std::size_t kEventCapacity = 64;
inline constexpr std::size_t kCameraFrameCapacity = 64;

inline constexpr std::chrono::milliseconds kShutdownLimit{50};
inline constexpr std::chrono::milliseconds kReleaseLimit{2000};

// The signal the bridge thread gives as the very last thing it does.
struct ThreadFinished {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;

  void signal();
};

// The bridge thread's handle; empty for the idle bridge and once a join has begun.
struct ThreadSlot {
  std::mutex mutex;
  std::optional<std::thread> thread;
  std::shared_ptr<ThreadFinished> finished;
};

// Waits at most `limit` for the thread in the slot to end and empties the slot. A thread still
// running then is left to finish in the background after an error line.
void join_with_timeout(ThreadSlot& slot, std::chrono::milliseconds limit);

// Where the bridge finds its glasses and its time; tests hand in their own.
struct BridgeEnvironment {
  const ar_drivers::DriverContext* drivers = &ar_drivers::native_driver_context();
  std::shared_ptr<const Clock> clock = system_clock();
};

class ArBridge {
 public:
  ArBridge(ar_drivers::Sender<FusionCommand> commands, ar_drivers::Receiver<FusionEvent> events,
           std::optional<ar_drivers::Receiver<ar_drivers::CameraFrame>> camera_frames);
  // A moved-from bridge holds nothing and releases nothing.
  ArBridge(ArBridge&& other) noexcept;
  ArBridge& operator=(ArBridge&& other) noexcept;
  // release_ar_bridge.
  ~ArBridge();

  // Sending changes nothing of the sender itself (the channel has its own lock), so a shared,
  // read-only bridge can send.
  ar_drivers::Sender<FusionCommand>& command_sender() const { return *command_sender_; }
  ar_drivers::Receiver<FusionEvent>& event_receiver() { return *event_receiver_; }
  // Only when the glasses configuration asked for camera frames.
  ar_drivers::Receiver<ar_drivers::CameraFrame>* camera_frame_receiver() {
    return camera_frame_receiver_ ? &*camera_frame_receiver_ : nullptr;
  }
  ThreadSlot& thread_slot() { return *thread_slot_; }

 private:
  friend void release_ar_bridge(ArBridge& bridge);

  // Sender and receivers are optional only so that a moved-from bridge holds nothing.
  mutable std::optional<ar_drivers::Sender<FusionCommand>> command_sender_;
  std::optional<ar_drivers::Receiver<FusionEvent>> event_receiver_;
  std::optional<ar_drivers::Receiver<ar_drivers::CameraFrame>> camera_frame_receiver_;
  std::shared_ptr<ThreadSlot> thread_slot_ = std::make_shared<ThreadSlot>();
};

// Starts the bridge thread: with a kind, its driver (falling back to any supported glasses),
// else any supported glasses; the calibration lives in the storage folder.
ArBridge start_ar_bridge(std::optional<ar_driver_utils::GlassesConfig> config,
                         std::optional<ar_driver_utils::ArDeviceType> kind,
                         std::filesystem::path storage_dir, common_kvo::ImuFilterType filter,
                         BridgeEnvironment environment = {});

// A bridge without thread (OpenXR): every command is refused, no event ever comes.
ArBridge idle_ar_bridge();

// Waits while the command channel is full; a closed channel logs "Error sending command:
// SendError(..)" and drops the command. True when the command was handed over.
bool send_fusion_command(const ArBridge& bridge, FusionCommand command);

// Raises the drivers' shutdown flag, sends Shutdown and waits at most 50 ms.
void shutdown_ar_bridge(ArBridge& bridge);

// The same with 2 s; then the channel ends go. Runs when the resource goes.
void release_ar_bridge(ArBridge& bridge);

}  // namespace ar_bridge
