/*
 * Wraps a bound UDP socket. Binding splits the text into host and port, resolves them and keeps
 * the first address that binds. Receiving maps an expired wait to PacketTimeout and other failures
 * to I/O errors, so callers can tell silence from a broken socket.
 */
#include "opentrack/udp_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

namespace ar_drivers::opentrack {
namespace {

struct HostPort {
  std::string host;
  std::string port;
};

// Splits at the last colon because IPv6 hosts contain colons themselves: "[::1]:4242" gives "::1"
// and "4242". A missing colon or an empty port gives nullopt; whether the port is a number is left
// to getaddrinfo.
std::optional<HostPort> split_host_port(std::string_view address) {
  const std::size_t colon = address.rfind(':');
  if (colon == std::string_view::npos || colon + 1 == address.size()) return std::nullopt;
  std::string_view host = address.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  return HostPort{std::string(host), std::string(address.substr(colon + 1))};
}

std::string format_address(const sockaddr_storage& address) {
  char host[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, host, sizeof host);
    // The brackets keep the port apart from the colons of the address, in the form split_host_port
    // accepts.
    return "[" + std::string(host) + "]:" + std::to_string(ntohs(v6.sin6_port));
  }
  const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
  inet_ntop(AF_INET, &v4.sin_addr, host, sizeof host);
  return std::string(host) + ":" + std::to_string(ntohs(v4.sin_port));
}

}  // namespace

DeviceResult<UdpSocket> UdpSocket::bind(std::string_view address) {
  const auto parts = split_host_port(address);
  if (!parts) return std::unexpected(IoError(IoErrorKind::InvalidInput, "invalid socket address"));
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  // The port must be a number; a service name fails instead of being looked up.
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int status = getaddrinfo(parts->host.c_str(), parts->port.c_str(), &hints, &found);
      status != 0) {
    return std::unexpected(
        IoError(IoErrorKind::Other,
                std::string("failed to lookup address information: ") + gai_strerror(status)));
  }
  // Takes the list over only after the lookup succeeded, and frees it on every return below.
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
  std::optional<IoError> last_error;
  for (const addrinfo* a = addresses.get(); a != nullptr; a = a->ai_next) {
    platform::UniqueFd fd(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
    if (!fd) {
      last_error = IoError::from_errno(errno);
      continue;
    }
    if (::bind(fd.get(), a->ai_addr, a->ai_addrlen) == 0) return UdpSocket(std::move(fd));
    // errno is read directly after the failed call, before another call can change it. Only the
    // error of the last address tried is reported.
    last_error = IoError::from_errno(errno);
  }
  // Still empty only if the loop had no address to try.
  if (!last_error) {
    return std::unexpected(
        IoError(IoErrorKind::InvalidInput, "could not resolve to any addresses"));
  }
  return std::unexpected(std::move(*last_error));
}

DeviceResult<std::string> UdpSocket::local_address() const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return std::unexpected(IoError::from_errno(errno));
  }
  return format_address(address);
}

DeviceResult<void> UdpSocket::set_receive_timeout(std::chrono::milliseconds timeout) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
  // tv_usec has to stay below one million, hence the split: 10 ms gives 0 s and 10000 µs, 1500 ms
  // gives 1 s and 500000 µs. A zero timeval would mean waiting without limit.
  const timeval tv{.tv_sec = static_cast<time_t>(micros / 1000000),
                   .tv_usec = static_cast<suseconds_t>(micros % 1000000)};
  if (::setsockopt(fd_.get(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
    return std::unexpected(IoError::from_errno(errno));
  }
  return {};
}

DeviceResult<std::size_t> UdpSocket::receive(std::span<std::uint8_t> buffer) {
  const ssize_t n = ::recv(fd_.get(), buffer.data(), buffer.size(), 0);
  // Zero is an empty datagram, not an end of stream. A datagram longer than the buffer is cut to
  // it and the rest is lost.
  if (n >= 0) return static_cast<std::size_t>(n);
  // A signal that interrupts the wait counts as a time-out too, so the caller simply reads again.
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
    return std::unexpected(DeviceError::packet_timeout());
  }
  return std::unexpected(IoError::from_errno(errno));
}

}  // namespace ar_drivers::opentrack
