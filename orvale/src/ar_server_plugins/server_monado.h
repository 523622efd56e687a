#pragma once

// The head pose as frames of 376 bytes to the Monado driver over TCP. The pose relay never waits
// on the network: the connection is made without blocking and finished on a later pose (given
// up after kMonadoConnectLimit, tried at most once per kMonadoRetryPause), a frame goes out
// whole or not at all, and a peer that closed or failed ends the stream with one warning; a later
// pose connects again.

#include <chrono>
#include <optional>

#include "ar_server_plugins/host_address.h"
#include "ar_server_plugins/pose_relay.h"
#include "ar_server_plugins/pose_wire.h"
#include "common_kvo/fusion.h"
#include "data/start_options.h"
#include "engine/engine.h"
#include "platform/unique_fd.h"

namespace orvale::ar_server_plugins {

inline constexpr std::chrono::milliseconds kMonadoConnectLimit{1000};
inline constexpr std::chrono::milliseconds kMonadoRetryPause{1000};

class MonadoStream {
 public:
  using Clock = std::chrono::steady_clock;

  explicit MonadoStream(HostAddress target) : target_(target) {}

  // Connects as far as it can without waiting, then sends the frame when the stream is up and
  // has room for all of it.
  void send(const MonadoFrame& frame, Clock::time_point now);

  bool connected() const { return socket_ && !connecting_; }
  const HostAddress& target() const { return target_; }

 private:
  void start_connect(Clock::time_point now);
  void finish_connect(Clock::time_point now);
  bool peer_closed();
  void lose(const std::string& reason);
  // False when the bytes cannot go now.
  bool write_pending();

  HostAddress target_;
  platform::UniqueFd socket_;
  bool connecting_ = false;
  std::optional<Clock::time_point> last_attempt_;
  // The unsent end of a frame the socket took only part of: sent before any new frame.
  MonadoFrame pending_{};
  std::size_t pending_from_ = kMonadoFrameSize;
};

class MonadoOutput : public PoseOutput {
 public:
  explicit MonadoOutput(HostAddress target) : stream_(target) {}
  void send(const common_kvo::fusion_event::UpdateImu& pose) override;

 private:
  MonadoStream stream_;
};

struct ServerMonado {
  NetworkConfig network_config;

  void build(engine::App& app) const;
};

}  // namespace orvale::ar_server_plugins
