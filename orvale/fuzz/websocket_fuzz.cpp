#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include <spdlog/spdlog.h>

#include "ar_server_plugins/test_sockets.h"
#include "ar_server_plugins/websocket_server.h"

namespace {

using namespace orvale::ar_server_plugins;
namespace testing = orvale::testing;

// Short limits: a peer that stops sending is closed soon.
struct Server {
  std::uint16_t port = testing::unused_tcp_port();
  WebSocketServer server{parse_host_address({.host = "127.0.0.1", .port = port}).value(),
                         WebSocketLimits{.handshake = std::chrono::milliseconds(1000),
                                         .write = std::chrono::milliseconds(1000)}};
};

Server& server() {
  static Server running;
  return running;
}

}  // namespace

// A line for each failed handshake would slow the fuzzer to the terminal's pace.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  spdlog::default_logger()->sinks().clear();
  return 0;
}

// A client's bytes, the handshake and the frames after it, go to the real server over loopback;
// a pose is offered meanwhile. Whatever the bytes, the server never crashes and closes the
// connection once the client's side has ended.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Server& running = server();
  platform::UniqueFd client = testing::connect_tcp(running.port);
  (void)send(client.get(), data, size, MSG_NOSIGNAL);
  (void)running.server.offer(websocket_pose(glm::quat(1, 0, 0, 0)));
  shutdown(client.get(), SHUT_WR);
  // Read to the server's close; a connection it leaves open is the fuzzer's timeout. The
  // fuzzer's own timer interrupts the wait each second.
  ssize_t got = 0;
  do {
    char chunk[4096];
    got = recv(client.get(), chunk, sizeof chunk, 0);
  } while (got > 0 || (got < 0 && errno == EINTR));
  return 0;
}
