/*
 * Sends datagrams to one port on the IPv4 loopback address, from a socket opened in the
 * constructor.
 */
#include "ar_drivers_testing/udp_sender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace ar_drivers::testing {

UdpSender::UdpSender(std::uint16_t port)
    : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)), port_(port) {}

bool UdpSender::send(std::span<const std::uint8_t> bytes) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port_);
  target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // True means the kernel took the whole datagram, not that anyone received it.
  return ::sendto(fd_.get(), bytes.data(), bytes.size(), 0,
                  reinterpret_cast<const sockaddr*>(&target),
                  sizeof target) == static_cast<ssize_t>(bytes.size());
}

}  // namespace ar_drivers::testing
