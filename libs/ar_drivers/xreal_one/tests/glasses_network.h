#pragma once

// The glasses' side of the link for tests: a private network namespace whose loopback carries the
// glasses' address, the two listening ports, and the accepted connections.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/unique_fd.h"

namespace ar_drivers::xreal_one::testing {

// Runs `body` on a thread of its own that entered a fresh network namespace, with the loopback
// up and the glasses' address on it; threads and sockets it makes stay in that namespace. Gives
// why, without running `body`, when this process may not make namespaces.
std::optional<std::string> run_in_glasses_network(const std::function<void()>& body);

// One accepted connection.
class Peer {
 public:
  explicit Peer(platform::UniqueFd fd) : fd_(std::move(fd)) {}

  void send(std::span<const std::uint8_t> bytes);
  // Up to `count` bytes, waiting at most `timeout` for them all.
  std::vector<std::uint8_t> receive(std::size_t count, std::chrono::milliseconds timeout);
  void close() { fd_.reset(); }

 private:
  platform::UniqueFd fd_;
};

// A port listening on the glasses' address.
class Listener {
 public:
  explicit Listener(std::uint16_t port);

  // The next connection that the driver made; none within 5 s is a test failure.
  std::optional<Peer> accept();

 private:
  platform::UniqueFd fd_;
};

}  // namespace ar_drivers::xreal_one::testing
