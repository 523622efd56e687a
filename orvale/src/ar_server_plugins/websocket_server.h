#pragma once

// The websocket server that pushes the head pose to every client (RFC 6455 on plain TCP, any
// path, no subprotocol). The thread "ws-accept" takes the connections and deals them out in turn
// to kWebSocketBroadcasters threads "ws-broadcast-N", each running its share of the clients:
// handshakes side by side, each given its limit (a peer silent that long is closed with a debug
// line); what clients send is read and thrown away (at most kWebSocketLargestMessage a message),
// control frames are answered, and a bad frame closes that client. Each offer wakes every
// broadcaster that has clients; it hands the pose to each client, which writes it at once or,
// while a write is still under way, keeps it in its own queue of kWebSocketClientQueue poses
// (full: its oldest dropped). Sockets send without delay (TCP_NODELAY) and hold few unsent bytes
// (TCP_NOTSENT_LOWAT), and a write stuck for its limit closes the client at once, what was queued
// for it dropped (a reset). One client never holds up another.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ar_server_plugins/host_address.h"
#include "ar_server_plugins/pose_wire.h"
#include "concurrency/channel.h"
#include "concurrency/worker.h"

namespace orvale::ar_server_plugins {

inline constexpr std::size_t kWebSocketBroadcasters = 4;
inline constexpr std::size_t kWebSocketQueue = 1024;
inline constexpr std::size_t kWebSocketClientQueue = 64;
inline constexpr std::size_t kWebSocketLargestMessage = 64 * 1024;
inline constexpr int kWebSocketUnsentLimit = 4096;  // bytes: about a hundred poses

struct WebSocketLimits {
  std::chrono::milliseconds handshake{5000};
  std::chrono::milliseconds write{5000};
};

class WebSocketServer {
 public:
  // Binds and listens; a failed bind is logged and the server has no clients ever.
  explicit WebSocketServer(const HostAddress& address, WebSocketLimits limits = {});
  WebSocketServer(WebSocketServer&&) noexcept;
  WebSocketServer& operator=(WebSocketServer&&) noexcept;
  // Stops and joins both threads; the clients are closed.
  ~WebSocketServer();

  // Never waits: false when the queue is full or the broadcaster has ended.
  bool offer(const WebSocketPose& pose);

  struct Connections;

 private:
  void stop();

  std::shared_ptr<Connections> connections_;
  std::vector<concurrency::Sender<WebSocketPose>> poses_;  // one for each broadcaster
  std::optional<concurrency::Worker> accept_thread_;
  std::vector<concurrency::Worker> broadcasters_;
};

}  // namespace orvale::ar_server_plugins
