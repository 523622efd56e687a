#pragma once

// The one bound UDP socket of the remote pose source, with a receive time-out.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "ar_drivers/device_error.h"
#include "platform/unique_fd.h"

namespace ar_drivers::opentrack {

class UdpSocket {
 public:
  // Resolves "host:port" ("[::1]:4242" for IPv6) and binds the first address that can be bound.
  static DeviceResult<UdpSocket> bind(std::string_view address);

  // host:port as bound, "[addr]:port" for IPv6.
  DeviceResult<std::string> local_address() const;
  DeviceResult<void> set_receive_timeout(std::chrono::milliseconds timeout);
  // One datagram, cut to the buffer; PacketTimeout when none came within the time-out.
  DeviceResult<std::size_t> receive(std::span<std::uint8_t> buffer);

 private:
  explicit UdpSocket(platform::UniqueFd fd) : fd_(std::move(fd)) {}
  platform::UniqueFd fd_;
};

}  // namespace ar_drivers::opentrack
