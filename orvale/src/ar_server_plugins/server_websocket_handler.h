#pragma once

// The head pose pushed to websocket clients: each pose as one 32-byte binary message.

#include "ar_server_plugins/websocket_server.h"
#include "common_kvo/fusion.h"
#include "data/start_options.h"
#include "engine/engine.h"

namespace orvale::ar_server_plugins {

// The server's threads are stopped and joined when the application exits.
struct WebSocketBroadcast {
  WebSocketServer server;
  HostAddress address;
};

struct ServerWebSocketHandler {
  NetworkConfig network_config;

  void build(engine::App& app) const;
};

// Offers each pose without waiting; a full queue drops it.
void web_socket_server_event_system(engine::MessageReader<common_kvo::FusionEvent> events,
                                    engine::ResMut<WebSocketBroadcast> broadcast);

}  // namespace orvale::ar_server_plugins
