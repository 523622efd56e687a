/*
 * Wraps a non-blocking IPv4 socket so that each wait goes through poll with a limit. connect
 * starts the handshake and leaves the waiting to finish_connect; afterwards wait_readable pairs
 * with receive for input, while write_all does its own waiting. System failures come back as
 * IoError values built from errno.
 */
#include "xreal_one/tcp_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace ar_drivers::xreal_one {
namespace {

int poll_timeout(std::chrono::milliseconds timeout) {
  // poll takes a negative time-out as waiting forever, so a negative duration is raised to 0,
  // which checks once and returns.
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(timeout.count(), 0));
}

// Waits for a non-blocking connect to finish.
std::expected<void, IoError> finish_connect(int fd, std::chrono::milliseconds timeout) {
  pollfd wanted{.fd = fd, .events = POLLOUT, .revents = 0};
  int ready = 0;
  do {
    ready = ::poll(&wanted, 1, poll_timeout(timeout));
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return std::unexpected(IoError::from_errno(errno));
  if (ready == 0) return std::unexpected(IoError::from_errno(ETIMEDOUT));
  // A failed connect also makes the socket ready, so readiness alone proves nothing. SO_ERROR
  // holds the outcome: 0 when connected, otherwise the errno of the failure.
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
    return std::unexpected(IoError::from_errno(errno));
  }
  if (error != 0) return std::unexpected(IoError::from_errno(error));
  return {};
}

}  // namespace

std::expected<TcpStream, IoError> TcpStream::connect(const char* ipv4_address, std::uint16_t port,
                                                     std::chrono::milliseconds timeout) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  if (::inet_pton(AF_INET, ipv4_address, &address.sin_addr) != 1) {
    return std::unexpected(IoError(IoErrorKind::InvalidInput, "invalid socket address"));
  }
  platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return std::unexpected(IoError::from_errno(errno));
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // EINPROGRESS is the normal answer of a non-blocking socket whose handshake is still running.
    if (errno != EINPROGRESS) return std::unexpected(IoError::from_errno(errno));
    if (auto connected = finish_connect(fd.get(), timeout); !connected) {
      return std::unexpected(connected.error());
    }
  }
  return TcpStream(std::move(fd));
}

std::expected<bool, IoError> TcpStream::wait_readable(std::chrono::milliseconds timeout) const {
  pollfd wanted{.fd = fd_.get(), .events = POLLIN, .revents = 0};
  const int ready = ::poll(&wanted, 1, poll_timeout(timeout));
  if (ready < 0) {
    // A signal ends the wait early and looks like a time-out, which gives the caller its turn
    // back.
    if (errno == EINTR) return false;
    return std::unexpected(IoError::from_errno(errno));
  }
  // Errors and hang-ups count as ready too; the following receive reports them.
  return ready > 0;
}

std::expected<std::size_t, IoError> TcpStream::receive(std::span<std::uint8_t> buffer) {
  for (;;) {
    const ssize_t n = ::recv(fd_.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n >= 0) return static_cast<std::size_t>(n);
    // With no bytes waiting, EAGAIN is returned as an error, which keeps it apart from the 0 that
    // marks the end of the stream.
    if (errno != EINTR) return std::unexpected(IoError::from_errno(errno));
  }
}

std::expected<void, IoError> TcpStream::write_all(std::span<const std::uint8_t> bytes,
                                                  std::chrono::milliseconds timeout) {
  while (!bytes.empty()) {
    pollfd wanted{.fd = fd_.get(), .events = POLLOUT, .revents = 0};
    const int ready = ::poll(&wanted, 1, poll_timeout(timeout));
    if (ready == 0) return std::unexpected(IoError::from_errno(EAGAIN));
    // A failed poll is folded into n = -1 so that its errno takes the same path as a failed send.
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE that
    // could end the process.
    const ssize_t n =
        ready < 0 ? -1 : ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return std::unexpected(IoError::from_errno(errno));
    }
    // Without this exit, a send that takes nothing would repeat forever.
    if (n == 0) {
      return std::unexpected(IoError(IoErrorKind::WriteZero, "failed to write whole buffer"));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace ar_drivers::xreal_one
