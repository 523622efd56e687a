/*
 * Opens loopback sockets and reads from them with a time limit, so that a silent peer ends a
 * test's wait instead of hanging it. Servers are bound to port 0 and port_of then tells which port
 * the system picked. Both readers wait in readable() before they call recv. Setup and sending
 * report failure by an exception, reading by an empty or shorter result.
 */
#pragma once

// Loopback peers for the pose outputs' tests: a UDP receiver and a TCP listener on a port the
// system chose, reads with a generous deadline.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace orvale::testing {

inline platform::UniqueFd bound_socket(int type, const char* host, std::uint16_t port = 0) {
  // A colon occurs in IPv6 literals but not in IPv4 ones, so it is enough to choose the family.
  const bool v6 = std::string(host).find(':') != std::string::npos;
  platform::UniqueFd socket(::socket(v6 ? AF_INET6 : AF_INET, type | SOCK_CLOEXEC, 0));
  const int one = 1;
  // Has to be set before bind to have an effect on it.
  setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Large enough for either family; `length` tells bind how much of it is used.
  sockaddr_storage address{};
  socklen_t length = 0;
  if (v6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(port);
    inet_pton(AF_INET6, host, &in6->sin6_addr);
    length = sizeof *in6;
  } else {
    auto* in4 = reinterpret_cast<sockaddr_in*>(&address);
    in4->sin_family = AF_INET;
    in4->sin_port = htons(port);
    inet_pton(AF_INET, host, &in4->sin_addr);
    length = sizeof *in4;
  }
  if (bind(socket.get(), reinterpret_cast<sockaddr*>(&address), length) != 0)
    throw std::runtime_error("bind failed");
  return socket;
}

inline std::uint16_t port_of(int socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  return address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

// A port nobody listens on (bound and let go).
inline std::uint16_t unused_tcp_port() {
  // The port number is read before the socket closes at the end of this function.
  platform::UniqueFd socket = bound_socket(SOCK_STREAM, "127.0.0.1");
  return port_of(socket.get());
}

inline bool readable(int socket, std::chrono::milliseconds limit) {
  pollfd entry{socket, POLLIN, 0};
  // A hang-up or socket error also counts as readable, and the recv that follows reports it. A
  // timeout gives 0 and a failed poll -1, both false.
  return poll(&entry, 1, static_cast<int>(limit.count())) > 0;
}

// One datagram, or none within `limit`.
inline std::optional<std::vector<std::uint8_t>> receive_datagram(
    int socket, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  if (!readable(socket, limit)) return std::nullopt;
  // recv cuts off what does not fit, so a datagram over 2048 bytes would come back shortened.
  std::vector<std::uint8_t> bytes(2048);
  const ssize_t got = recv(socket, bytes.data(), bytes.size(), 0);
  if (got < 0) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

// Exactly `count` bytes of a stream; fewer when it ends or stalls for `limit`.
inline std::vector<std::uint8_t> read_bytes(
    int socket, std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  std::vector<std::uint8_t> bytes;
  // The limit applies to each wait, not to the whole read, so a slow but steady stream may take
  // longer.
  while (bytes.size() < count && readable(socket, limit)) {
    std::uint8_t chunk[4096];
    // Asks for no more than is still missing, which leaves later bytes in the socket for the next
    // read.
    const ssize_t got = recv(socket, chunk, std::min(sizeof chunk, count - bytes.size()), 0);
    if (got <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

inline platform::UniqueFd connect_tcp(std::uint16_t port) {
  platform::UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  // INADDR_LOOPBACK is in host byte order and needs converting like the port.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    throw std::runtime_error("connect failed");
  return socket;
}

inline void send_all(int socket, const std::string& bytes) {
  // MSG_NOSIGNAL makes a closed peer an error return, where SIGPIPE would end the test process. A
  // partial send throws as well.
  if (send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("send failed");
}

}  // namespace orvale::testing
