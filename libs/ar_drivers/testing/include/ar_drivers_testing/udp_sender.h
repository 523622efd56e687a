#pragma once

// The peer of a remote pose source in tests: sends datagrams to 127.0.0.1:port from a socket of
// its own.

#include <cstdint>
#include <span>

#include "platform/unique_fd.h"

namespace ar_drivers::testing {

class UdpSender {
 public:
  explicit UdpSender(std::uint16_t port);

  // True when the whole datagram went out.
  bool send(std::span<const std::uint8_t> bytes);

 private:
  platform::UniqueFd fd_;
  std::uint16_t port_;
};

}  // namespace ar_drivers::testing
