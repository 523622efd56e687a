#pragma once

// The head pose as OpenTrack UDP datagrams: one 48-byte datagram per pose to the target, from a
// socket of the target's address family bound when the first pose comes.

#include <optional>

#include "ar_server_plugins/host_address.h"
#include "common_kvo/fusion.h"
#include "data/start_options.h"
#include "engine/engine.h"
#include "platform/unique_fd.h"

namespace orvale::ar_server_plugins {

struct UdpBroadcast {
  HostAddress target;
  platform::UniqueFd socket;  // none until the first pose, and after a failed set-up
};

struct ServerUdpHandler {
  NetworkConfig network_config;

  void build(engine::App& app) const;
};

void udp_server_event_system(engine::MessageReader<common_kvo::FusionEvent> events,
                             engine::ResMut<UdpBroadcast> broadcast);

}  // namespace orvale::ar_server_plugins
