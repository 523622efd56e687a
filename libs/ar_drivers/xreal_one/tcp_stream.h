#pragma once

// A connected TCP stream with time-outs on connecting, waiting for bytes and writing; no call
// blocks past its time-out.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <utility>

#include "ar_drivers/device_error.h"
#include "platform/unique_fd.h"

namespace ar_drivers::xreal_one {

class TcpStream {
 public:
  // TimedOut when no connection is made within `timeout`.
  static std::expected<TcpStream, IoError> connect(const char* ipv4_address, std::uint16_t port,
                                                   std::chrono::milliseconds timeout);

  TcpStream(TcpStream&&) = default;
  TcpStream& operator=(TcpStream&&) = delete;

  // True when bytes, or the end of the stream, can be read now or came within `timeout`.
  std::expected<bool, IoError> wait_readable(std::chrono::milliseconds timeout) const;
  // The bytes available now, without waiting; 0 at the end of the stream.
  std::expected<std::size_t, IoError> receive(std::span<std::uint8_t> buffer);
  // Every byte, partial writes continued; WriteZero when the peer accepts none, WouldBlock when
  // it takes nothing for `timeout`.
  std::expected<void, IoError> write_all(std::span<const std::uint8_t> bytes,
                                         std::chrono::milliseconds timeout);

 private:
  explicit TcpStream(platform::UniqueFd fd) : fd_(std::move(fd)) {}
  platform::UniqueFd fd_;
};

}  // namespace ar_drivers::xreal_one
