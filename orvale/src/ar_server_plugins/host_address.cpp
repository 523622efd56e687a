/*
 * Turns the configured host and port into a socket address, and socket addresses back into text
 * for the logs. Parsing tries IPv4 first, then IPv6, and reports failure as a value;
 * target_or_end_start turns that failure into a logged error and an exit request.
 */
#include "ar_server_plugins/host_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

#include <fmt/format.h>

#include "engine/messages.h"
#include "logging/log_target.h"

namespace orvale::ar_server_plugins {

std::expected<HostAddress, std::string> parse_host_address(const NetworkConfig& config) {
  HostAddress address;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address.storage);
  if (inet_pton(AF_INET, config.host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    // Socket addresses carry the port in network byte order: 4242 is 0x1092 and is stored as the
    // bytes 10 92.
    v4->sin_port = htons(config.port);
    address.length = sizeof(sockaddr_in);
    return address;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.storage);
  if (inet_pton(AF_INET6, config.host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(config.port);
    address.length = sizeof(sockaddr_in6);
    return address;
  }
  return std::unexpected(fmt::format("\"{}\" is not an IPv4 or IPv6 address literal", config.host));
}

std::string address_text(const sockaddr* address, socklen_t length) {
  // Long enough for the longest IPv6 text with its terminator, hence for IPv4 too.
  char text[INET6_ADDRSTRLEN] = {};
  // The length is checked before the cast, so a truncated address is not read past its end.
  if (address->sa_family == AF_INET && length >= sizeof(sockaddr_in)) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    return fmt::format("{}:{}", text, ntohs(v4->sin_port));
  }
  if (address->sa_family == AF_INET6 && length >= sizeof(sockaddr_in6)) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    return fmt::format("[{}]:{}", text, ntohs(v6->sin6_port));
  }
  return "unknown address";
}

std::string address_text(const HostAddress& address) {
  return address_text(address.get(), address.length);
}

// Only writes an exit message and returns, so a caller has to leave its own set-up afterwards.
void end_start(engine::App& app, const std::string& message) {
  logging::log_target("orvale::ar_server_plugins").error("{}", message);
  app.world().resource_mut<engine::Messages<engine::AppExit>>().write(engine::AppExit::error(1));
}

std::optional<HostAddress> target_or_end_start(engine::App& app, const NetworkConfig& config) {
  auto address = parse_host_address(config);
  if (!address) {
    end_start(app, "Invalid host address: " + address.error());
    return std::nullopt;
  }
  return *address;
}

}  // namespace orvale::ar_server_plugins
