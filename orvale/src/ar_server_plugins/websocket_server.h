#pragma once

// The websocket server that pushes the head pose to every client (RFC 6455 on plain TCP, any
// path, no subprotocol). The thread "ws-accept" takes the connections; the thread "ws-broadcast"
// runs the clients: handshakes side by side, each given kWebSocketHandshakeLimit; what clients send
// is read and thrown away (at most kWebSocketLargestMessage a message), control frames are
// answered, and a bad frame closes that client. Woken by each offer, it takes the poses from the
// bounded queue and hands each to every client's own queue of kWebSocketClientQueue poses (full:
// its oldest dropped); sockets send without delay (TCP_NODELAY), and a write stuck for
// kWebSocketWriteLimit closes the client. One client never holds up another.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ar_server_plugins/host_address.h"
#include "ar_server_plugins/pose_wire.h"
#include "concurrency/channel.h"
#include "concurrency/worker.h"

namespace orvale::ar_server_plugins {

inline constexpr std::size_t kWebSocketQueue = 1024;
inline constexpr std::size_t kWebSocketClientQueue = 64;
inline constexpr std::size_t kWebSocketLargestMessage = 64 * 1024;
inline constexpr std::chrono::seconds kWebSocketHandshakeLimit{5};
inline constexpr std::chrono::seconds kWebSocketWriteLimit{5};

class WebSocketServer {
 public:
  // Binds and listens; a failed bind is logged and the server has no clients ever.
  explicit WebSocketServer(const HostAddress& address);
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
  std::optional<concurrency::Sender<WebSocketPose>> poses_;
  std::optional<concurrency::Worker> accept_thread_;
  std::optional<concurrency::Worker> broadcaster_;
};

}  // namespace orvale::ar_server_plugins
