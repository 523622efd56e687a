/*
 * Sends each head pose as an OpenTrack datagram. build registers a UdpOutput once it has a target,
 * and the output opens its socket on the first send, then keeps it. Until a set-up succeeds, each
 * pose tries again and logs the failure.
 */
#include "ar_server_plugins/server_udp_handler.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>

#include "ar_driver_utils/opentrack.h"
#include "ar_server_plugins/socket_options.h"
#include "logging/log_target.h"
#include "platform/os_error.h"

namespace orvale::ar_server_plugins {
namespace {

spdlog::logger& udp_log() {
  static spdlog::logger& log = logging::log_target("orvale::ar_server_plugins::server_udp_handler");
  return log;
}

// Bound to any interface of the target's family ("0.0.0.0:0" or "[::]:0"): an IPv4 socket
// never reaches an IPv6 target.
platform::UniqueFd open_socket(const HostAddress& target) {
  platform::UniqueFd socket(::socket(target.family(), SOCK_DGRAM | SOCK_CLOEXEC, 0));
  // Zeroed, so address and port are the wildcard and the kernel picks a free port.
  sockaddr_storage any{};
  any.ss_family = static_cast<sa_family_t>(target.family());
  const socklen_t length = target.family() == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  // A failed socket call skips bind, so errno still tells of the first failure. The length must
  // fit the family.
  if (!socket || bind(socket.get(), reinterpret_cast<const sockaddr*>(&any), length) != 0) {
    udp_log().error("Failed to bind UDP socket: {}", platform::os_error_text(errno));
    return {};
  }
  // Bounds how long a full send buffer can hold up the caller.
  if (!set_send_timeout(socket.get(), kSendTimeout)) {
    udp_log().error("Failed to set UDP write timeout: {}", platform::os_error_text(errno));
    return {};
  }
  udp_log().info("OpenTrack UDP initialized, target: {}", address_text(target));
  return socket;
}

}  // namespace

void UdpOutput::send(const common_kvo::fusion_event::UpdateImu& pose) {
  if (!socket_) socket_ = open_socket(target_);
  if (!socket_) return;
  // The socket is never connected, so each datagram carries the target address.
  const ar_driver_utils::OpenTrackPacket packet =
      ar_driver_utils::pose_to_opentrack_packet(pose.orientation, pose.position);
  // A failed send is dropped: the next pose goes out on the same socket.
  sendto(socket_.get(), packet.data(), packet.size(), MSG_NOSIGNAL, target_.get(), target_.length);
}

void ServerUdpHandler::build(engine::App& app) const {
  const std::optional<HostAddress> target = target_or_end_start(app, network_config);
  if (!target) return;
  app.world().resource_mut<PoseRelay>().add_output(std::make_unique<UdpOutput>(*target));
}

}  // namespace orvale::ar_server_plugins
