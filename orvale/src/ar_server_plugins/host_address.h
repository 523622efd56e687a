#pragma once

// The address a server sub-command sends to or listens on: an IPv4 or IPv6 literal and a port.
// No name is resolved ("localhost" is refused), so the start never waits on a resolver.

#include <sys/socket.h>

#include <cstdint>
#include <expected>
#include <string>

#include "data/start_options.h"
#include "engine/app.h"

namespace orvale::ar_server_plugins {

struct HostAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;

  int family() const { return storage.ss_family; }
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
};

// The reason when the host is no address literal.
std::expected<HostAddress, std::string> parse_host_address(const NetworkConfig& config);

// "127.0.0.1:4242", "[::1]:4242".
std::string address_text(const HostAddress& address);
std::string address_text(const sockaddr* address, socklen_t length);

// The target of a network sub-command, or the start ended: "Invalid host address: <reason>" is
// logged and the application exits with code 1 after its first frame.
std::optional<HostAddress> target_or_end_start(engine::App& app, const NetworkConfig& config);

// Logs the error and makes the application end with code 1 after its first frame.
void end_start(engine::App& app, const std::string& message);

}  // namespace orvale::ar_server_plugins
