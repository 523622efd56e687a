#pragma once

// The OpenTrack UDP pose: 48 bytes, six little-endian doubles x, y, z (centimetres), yaw, pitch,
// roll (degrees). The packet's yaw and its x and y have the opposite sign of the engine's.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace ar_driver_utils {

inline constexpr std::size_t kOpenTrackPacketSize = 48;

using OpenTrackPacket = std::array<std::uint8_t, kOpenTrackPacketSize>;
// x, y, z, yaw, pitch, roll as the packet holds them.
using OpenTrackValues = std::array<double, 6>;

struct OpenTrackPose {
  glm::vec3 position{0.0f};
  glm::quat orientation{1, 0, 0, 0};
};

// Without a position x, y and z are 0.
OpenTrackPacket pose_to_opentrack_packet(const glm::quat& orientation,
                                         const std::optional<glm::vec3>& position);

// The six doubles of a packet's first 48 bytes.
OpenTrackValues opentrack_packet_values(std::span<const std::uint8_t, kOpenTrackPacketSize> packet);
OpenTrackPose opentrack_packet_to_pose(const OpenTrackValues& values);

}  // namespace ar_driver_utils
