/*
 * Runs the relay thread between the tracking bridge and two consumers: poses go straight to the
 * outputs, other events through a channel to the frame loop. Both threads work on one Shared
 * object, where one mutex guards the glasses' state and the counters and a second guards the
 * outputs. A connection number ties the state held by the frame loop to the connection it was
 * loaded for, so a late change cannot reach the next glasses.
 */
#include "ar_server_plugins/pose_relay.h"

#include <chrono>
#include <variant>

#include "ar_driver_utils/euler_yxz.h"
#include "persistent_resources/glass_state_resource.h"

namespace orvale::ar_server_plugins {
namespace {

namespace fusion_event = common_kvo::fusion_event;

// How long a wait for the bridge lasts before the thread looks whether it is asked to stop.
constexpr std::chrono::milliseconds kStopCheck{50};

}  // namespace

// A pause gives the identity (w first in glm's constructor) and not silence, so the outputs keep
// receiving poses.
glm::quat mapped_orientation(const common_kvo::GlassStatePersistent& state,
                             const glm::quat& orientation) {
  if (state.pause_3dof) return glm::quat{1, 0, 0, 0};
  return ar_driver_utils::quat_from_euler_yxz(
      common_kvo::axis_sensitivity_by_pairs(state, ar_driver_utils::euler_yxz(orientation)));
}

struct PoseRelay::Shared {
  Shared(ar_drivers::Receiver<common_kvo::FusionEvent> events,
         ar_drivers::Sender<RelayedEvent> relayed, std::filesystem::path storage_dir)
      : bridge_events(std::move(events)),
        to_frame_loop(std::move(relayed)),
        storage(std::move(storage_dir)) {}

  void run(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      // The timeout bounds how long a stop request goes unnoticed while the bridge is quiet, about
      // 50 ms.
      auto event = bridge_events.recv_timeout(kStopCheck);
      if (!event) {
        if (event.error() == concurrency::RecvError::Disconnected) return;
        continue;
      }
      handle(std::move(*event));
      std::lock_guard lock(mutex);
      // Counted after handle, so whoever waits for a count finds the effects of those events
      // complete.
      ++taken;
      taken_changed.notify_all();
    }
  }

  void handle(common_kvo::FusionEvent event) {
    if (const auto* update = std::get_if<fusion_event::UpdateImu>(&event)) {
      send(*update);
      return;
    }
    RelayedEvent relayed{std::move(event)};
    if (const auto* connected = std::get_if<fusion_event::GlassConnected>(&relayed.event)) {
      std::lock_guard lock(mutex);
      // A further connection event while glasses are held loads nothing and keeps the number; it
      // is passed on without a state.
      if (!glasses) {
        GlassState loaded = persistent_resources::load_glass_state(connected->name, storage);
        if (loaded.get().axis_pairs.empty())
          common_kvo::ensure_default_axis_pairs(loaded.get_mut());
        glasses = loaded.get();
        // Connections and disconnections share the counter: the first connection is 1, its end 2,
        // the next connection 3. A state held for 1 therefore no longer matches after the
        // disconnection.
        relayed.connection = ++connection;
        relayed.loaded.emplace(std::move(loaded));
      }
    } else if (std::holds_alternative<fusion_event::GlassDisconnected>(relayed.event)) {
      std::lock_guard lock(mutex);
      glasses.reset();
      ++connection;
    }
    (void)to_frame_loop.send(std::move(relayed));
  }

  void send(const fusion_event::UpdateImu& update) {
    // The pose is computed under the state's lock and kept as a copy, so the lock is free again
    // before any output runs.
    std::optional<fusion_event::UpdateImu> mapped;
    {
      std::lock_guard lock(mutex);
      if (glasses)
        mapped = fusion_event::UpdateImu{mapped_orientation(*glasses, update.orientation),
                                         update.position};
    }
    if (!mapped) return;
    // Apart from the state's lock: a slow output never holds up the frame loop.
    std::lock_guard lock(outputs_mutex);
    for (const auto& output : outputs)
      output->send(*mapped);
  }

  ar_drivers::Receiver<common_kvo::FusionEvent> bridge_events;
  ar_drivers::Sender<RelayedEvent> to_frame_loop;
  const std::filesystem::path storage;

  mutable std::mutex mutex;
  mutable std::condition_variable taken_changed;
  std::optional<common_kvo::GlassStatePersistent> glasses;
  std::uint64_t connection = 0;  // counts connections and disconnections
  std::uint64_t taken = 0;
  std::mutex outputs_mutex;
  std::vector<std::unique_ptr<PoseOutput>> outputs;
};

PoseRelay::PoseRelay(ar_drivers::Receiver<common_kvo::FusionEvent> bridge_events,
                     std::filesystem::path storage) {
  auto [sender, receiver] = ar_drivers::make_unbounded_channel<RelayedEvent>();
  shared_ =
      std::make_shared<Shared>(std::move(bridge_events), std::move(sender), std::move(storage));
  relayed_.emplace(std::move(receiver));
  // The thread captures the shared object and not this, so a PoseRelay can be moved while its
  // thread runs.
  worker_.emplace("pose-relay", [shared = shared_](std::stop_token stop) { shared->run(stop); });
}

void PoseRelay::add_output(std::unique_ptr<PoseOutput> output) {
  // Waits while a pose is going out, as the relay holds this lock across all the outputs.
  std::lock_guard lock(shared_->outputs_mutex);
  shared_->outputs.push_back(std::move(output));
}

std::optional<RelayedEvent> PoseRelay::next_event() {
  auto event = relayed_->try_recv();
  if (!event) return std::nullopt;
  // Only an event with a loaded state moves the number. A disconnection leaves the old one, which
  // update_glass_state then finds outdated.
  if (event->loaded) held_connection_ = event->connection;
  return std::move(*event);
}

void PoseRelay::update_glass_state(const common_kvo::GlassStatePersistent& state) {
  std::lock_guard lock(shared_->mutex);
  // Both tests are needed: between a reconnection and the frame loop taking its event, glasses are
  // present but the caller still holds the previous state.
  if (shared_->glasses && held_connection_ == shared_->connection) shared_->glasses = state;
}

void PoseRelay::wait_for_events(std::uint64_t count) const {
  std::unique_lock lock(shared_->mutex);
  shared_->taken_changed.wait(lock, [&] { return shared_->taken >= count; });
}

}  // namespace orvale::ar_server_plugins
