#pragma once

// The UI host's end of the engine link: a local socket server at the UI socket path, one JSON
// message per line in each direction. Each line from the engine becomes one item of the
// client-message streams, with `connected` when an engine connects and `disconnected` when it
// goes. One engine at a time: a new connection replaces the one before.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "brisel/engine_lines.h"
#include "brisel/object.h"
#include "brisel/outcome.h"
#include "brisel/runtime.h"
#include "native_wire/functions.h"
#include "native_wire/messages.h"

namespace brisel {

class UiSocketServer final : public Stoppable {
 public:
  // A message the engine does not take in this time ends the connection.
  static constexpr int kSendTimeoutMs = 2000;

  UiSocketServer() { enroll(); }
  ~UiSocketServer();
  UiSocketServer(const UiSocketServer&) = delete;
  UiSocketServer& operator=(const UiSocketServer&) = delete;

  // Serves `path`, whose folder only this user may enter. A stale socket file is replaced; a
  // socket someone still serves is not. Serving already is no error.
  Outcome<void> start(const std::filesystem::path& path);
  // The port gets every item from now on, until it takes no more.
  void add_listener(std::int64_t port);
  // One message line to the connected engine.
  Outcome<void> send(std::string_view line);
  void stop() override;

 private:
  struct Connection {
    int fd = -1;
    EngineLineReader lines;
  };

  void run();
  void accept_client();
  // False when the connection has ended.
  bool read_client();
  void close_client();
  void publish(const tarn::native::ClientMessage& message);

  std::mutex mutex_;  // ports_, the client's fd and its writes
  std::vector<std::int64_t> ports_;
  std::optional<std::filesystem::path> path_;
  int listen_fd_ = -1;
  int wake_fd_ = -1;
  Connection client_;
  std::thread thread_;
};

class SocketService final : public Object {
 public:
  SocketService() : Object(tarn::native::opaque::SocketService::name) {}

  // At the UI socket path of the engine.
  Outcome<void> start_server();
  void add_listener(std::int64_t port) { server_.add_listener(port); }
  Outcome<void> send_event(const tarn::native::ServerMessage& message);
  UiSocketServer& server() { return server_; }

 private:
  UiSocketServer server_;
};

template <>
struct ObjectFor<tarn::native::opaque::SocketService> {
  using type = SocketService;
};

}  // namespace brisel
