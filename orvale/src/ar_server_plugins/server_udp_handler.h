#pragma once

// The head pose as OpenTrack UDP datagrams: one 48-byte datagram per pose to the target, from a
// socket of the target's address family bound when the first pose comes.

#include <optional>

#include "ar_server_plugins/host_address.h"
#include "ar_server_plugins/pose_relay.h"
#include "common_kvo/fusion.h"
#include "data/start_options.h"
#include "engine/engine.h"
#include "platform/unique_fd.h"

namespace orvale::ar_server_plugins {

class UdpOutput : public PoseOutput {
 public:
  explicit UdpOutput(HostAddress target) : target_(target) {}
  void send(const common_kvo::fusion_event::UpdateImu& pose) override;

 private:
  HostAddress target_;
  platform::UniqueFd socket_;  // none until the first pose, and after a failed set-up
};

struct ServerUdpHandler {
  NetworkConfig network_config;

  void build(engine::App& app) const;
};

}  // namespace orvale::ar_server_plugins
