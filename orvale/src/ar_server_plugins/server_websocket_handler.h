#pragma once

// The head pose pushed to websocket clients: each pose as one 32-byte binary message.

#include "ar_server_plugins/pose_relay.h"
#include "ar_server_plugins/websocket_server.h"
#include "common_kvo/fusion.h"
#include "data/start_options.h"
#include "engine/engine.h"

namespace orvale::ar_server_plugins {

// Offers each pose without waiting; a full queue drops it. The server's threads are stopped and
// joined with the output.
class WebSocketOutput : public PoseOutput {
 public:
  explicit WebSocketOutput(const HostAddress& address) : server_(address) {}
  void send(const common_kvo::fusion_event::UpdateImu& pose) override {
    server_.offer(websocket_pose(pose.orientation));
  }

 private:
  WebSocketServer server_;
};

struct ServerWebSocketHandler {
  NetworkConfig network_config;

  void build(engine::App& app) const;
};

}  // namespace orvale::ar_server_plugins
