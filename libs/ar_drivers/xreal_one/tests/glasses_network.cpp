/*
 * Plays the glasses' end of the TCP link inside the test process. run_in_glasses_network prepares
 * the network on a helper thread and calls the test body there; within it a Listener binds to the
 * glasses' address and hands out a Peer per accepted connection. Setup problems travel back as
 * text, with nullopt meaning success, while trouble in listening, accepting or sending is recorded
 * as a test failure and lets the caller go on.
 */
#include "glasses_network.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "xreal_one/protocol.h"

namespace ar_drivers::xreal_one::testing {
namespace {

// Reads errno, so call it right after the failing call, before another call can overwrite it.
std::string system_error(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

void set_ipv4(ifreq& request, const char* address) {
  sockaddr_in value{};
  value.sin_family = AF_INET;
  ::inet_pton(AF_INET, address, &value.sin_addr);
  std::memcpy(&request.ifr_addr, &value, sizeof value);
}

// Loopback up, and the glasses' address as its alias with a 32-bit prefix.
std::optional<std::string> configure_loopback() {
  // This socket carries no traffic; the interface ioctls below merely need some socket as their
  // handle.
  const platform::UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!socket) return system_error("socket");
  const int fd = socket.get();
  ifreq loopback{};
  std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
  if (::ioctl(fd, SIOCGIFFLAGS, &loopback) != 0) return system_error("SIOCGIFFLAGS");
  // The current flags were read first, so IFF_UP is added to them rather than replacing them.
  loopback.ifr_flags = static_cast<short>(loopback.ifr_flags | IFF_UP);
  if (::ioctl(fd, SIOCSIFFLAGS, &loopback) != 0) return system_error("SIOCSIFFLAGS");
  ifreq alias{};
  std::strncpy(alias.ifr_name, "lo:glasses", IFNAMSIZ - 1);
  set_ipv4(alias, kGlassesAddress);
  if (::ioctl(fd, SIOCSIFADDR, &alias) != 0) return system_error("SIOCSIFADDR");
  // The address and the netmask share one union in ifreq, so SIOCSIFADDR must have run before the
  // mask overwrites the address here.
  set_ipv4(alias, "255.255.255.255");
  if (::ioctl(fd, SIOCSIFNETMASK, &alias) != 0) return system_error("SIOCSIFNETMASK");
  return std::nullopt;
}

}  // namespace

std::optional<std::string> run_in_glasses_network(const std::function<void()>& body) {
  std::optional<std::string> refused;
  // unshare moves just the calling thread, so a temporary thread enters the namespace and the
  // caller keeps its own network. An exception that left body here would end the process through
  // std::terminate.
  std::thread glasses_network([&] {
    pthread_setname_np(pthread_self(), "glasses_net");
    if (::unshare(CLONE_NEWNET) != 0) {
      refused = system_error("network namespaces are not allowed here (unshare)");
      return;
    }
    if (auto failed = configure_loopback()) {
      refused = "the namespace's loopback could not carry the glasses' address: " + *failed;
      return;
    }
    body();
  });
  // Joining before the return keeps the captured references valid and makes the thread's write to
  // refused visible.
  glasses_network.join();
  return refused;
}

void Peer::send(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a connection closed by the driver into an error return; without it
    // SIGPIPE could end the whole test process.
    const ssize_t n = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) {
      ADD_FAILURE() << system_error("send to the driver");
      return;
    }
    // send may take just a part, so the loop goes on with what is left.
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
}

std::vector<std::uint8_t> Peer::receive(std::size_t count, std::chrono::milliseconds timeout) {
  std::vector<std::uint8_t> bytes(count);
  std::size_t got = 0;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (got < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd wanted{.fd = fd_.get(), .events = POLLIN, .revents = 0};
    // The time left is cut to whole milliseconds, so under 1 ms counts as expired. The check comes
    // first because poll treats a negative timeout as waiting forever.
    if (left.count() <= 0 || ::poll(&wanted, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t n = ::recv(fd_.get(), bytes.data() + got, count - got, 0);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  // A timeout, a closed connection and a receive error all show up as a result shorter than count.
  bytes.resize(got);
  return bytes;
}

Listener::Listener(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  const int yes = 1;
  ::setsockopt(fd_.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  ::inet_pton(AF_INET, kGlassesAddress, &address.sin_addr);
  if (::bind(fd_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd_.get(), 4) != 0) {
    ADD_FAILURE() << system_error("listen on the glasses' port " + std::to_string(port));
  }
}

std::optional<Peer> Listener::accept() {
  pollfd wanted{.fd = fd_.get(), .events = POLLIN, .revents = 0};
  if (::poll(&wanted, 1, 5000) <= 0) {
    ADD_FAILURE() << "the driver did not connect";
    return std::nullopt;
  }
  platform::UniqueFd fd(::accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
  if (!fd) {
    ADD_FAILURE() << system_error("accept");
    return std::nullopt;
  }
  return Peer(std::move(fd));
}

}  // namespace ar_drivers::xreal_one::testing
