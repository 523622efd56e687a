/*
 * Checks and converts one datagram to an orientation event. The size is tested first, then the
 * packet is converted to a pose, and the pose has to be finite and within reach before it becomes
 * an event.
 */
#include "opentrack/protocol.h"

#include <cmath>

#include <fmt/format.h>

#include "ar_driver_utils/opentrack.h"

namespace ar_drivers::opentrack {
namespace {

bool all_finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool all_finite(const glm::quat& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// Farther than any room or hall; beyond it the outputs' scaling could overflow.
constexpr float kFarthestMetres = 500.0f;

// Limits each axis, not the distance: (500, 500, 500) passes, 500.01 on one axis does not.
bool within_reach(const glm::vec3& v) {
  return std::abs(v.x) <= kFarthestMetres && std::abs(v.y) <= kFarthestMetres &&
         std::abs(v.z) <= kFarthestMetres;
}

}  // namespace

DeviceResult<glasses_event::Orientation> decode_datagram(std::span<const std::uint8_t> datagram) {
  using ar_driver_utils::kOpenTrackPacketSize;
  if (datagram.empty()) return std::unexpected(DeviceError::other("No data received from socket"));
  // Must come before first<kOpenTrackPacketSize>(), which is undefined on a shorter span.
  if (datagram.size() < kOpenTrackPacketSize) {
    return std::unexpected(DeviceError::other_string(
        fmt::format("OpenTrack UDP packet too short: {} bytes (expected {})", datagram.size(),
                    kOpenTrackPacketSize)));
  }
  const auto pose = ar_driver_utils::opentrack_packet_to_pose(
      ar_driver_utils::opentrack_packet_values(datagram.first<kOpenTrackPacketSize>()));
  // Tested after the conversion, because a finite double such as 1e300 becomes infinite as a
  // float. It also precedes the reach test, which an infinite position would fail with the wrong
  // message.
  if (!all_finite(pose.position) || !all_finite(pose.orientation)) {
    return std::unexpected(
        DeviceError::other("OpenTrack UDP packet holds a pose that is not finite"));
  }
  if (!within_reach(pose.position)) {
    return std::unexpected(
        DeviceError::other("OpenTrack UDP packet holds a position beyond 500 m"));
  }
  return glasses_event::Orientation{
      .position = Vec3{pose.position.x, pose.position.y, pose.position.z},
      .orientation =
          Quat{pose.orientation.w, pose.orientation.x, pose.orientation.y, pose.orientation.z}};
}

}  // namespace ar_drivers::opentrack
