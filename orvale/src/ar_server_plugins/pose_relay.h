#pragma once

// The head poses of server mode, sent as they come. The thread "pose-relay" alone takes the
// tracking bridge's events: each head pose goes through the connected glasses' state (the
// identity while 3DoF is paused; dropped without glasses) and at once to every pose output, in
// order, one output per pose; every other event is passed on to the frame loop, which takes
// them in its fixed steps. The relay loads a newly connected glasses' state itself, so that the
// poses right after the connection go out; the frame loop hands it every later change of that
// state.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "ar_drivers/channel.h"
#include "common_kvo/fusion.h"
#include "common_kvo/glass_state.h"
#include "concurrency/worker.h"
#include "persistent_resources/persistent.h"

namespace orvale::ar_server_plugins {

using GlassState = persistent_resources::Persistent<common_kvo::GlassStatePersistent>;

// One way out for the head pose; called on the relay's thread only.
class PoseOutput {
 public:
  virtual ~PoseOutput() = default;
  virtual void send(const common_kvo::fusion_event::UpdateImu& pose) = 0;
};

// A bridge event for the frame loop; with the state the relay loaded when it is a connection
// that found no glasses connected.
struct RelayedEvent {
  common_kvo::FusionEvent event;
  std::optional<GlassState> loaded;
  std::uint64_t connection = 0;  // which connection the loaded state belongs to
};

// The head pose as the outputs send it: through the glasses' adjustments in the Y-X-Z angles.
glm::quat mapped_orientation(const common_kvo::GlassStatePersistent& state,
                             const glm::quat& orientation);

class PoseRelay {
 public:
  // Takes the bridge's events from now on; the state of connected glasses is loaded from
  // `storage`.
  PoseRelay(ar_drivers::Receiver<common_kvo::FusionEvent> bridge_events,
            std::filesystem::path storage);

  // Any thread; the output gets the poses that come after it was added.
  void add_output(std::unique_ptr<PoseOutput> output);

  // The frame loop's side: the events other than poses, in the order they came. A loaded state
  // is the one the frame loop holds from then on.
  std::optional<RelayedEvent> next_event();

  // The held state as the frame loop changed it; ignored once its connection has ended.
  void update_glass_state(const common_kvo::GlassStatePersistent& state);

  // Waits until the relay has taken `count` events from the bridge since it started.
  void wait_for_events(std::uint64_t count) const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  std::optional<ar_drivers::Receiver<RelayedEvent>> relayed_;
  std::uint64_t held_connection_ = 0;
  std::optional<concurrency::Worker> worker_;  // last: stopped before the rest goes
};

}  // namespace orvale::ar_server_plugins
