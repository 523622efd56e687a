/*
 * Converts a head pose to and from a packet of six little-endian doubles: x, y, z in centimetres,
 * then yaw, pitch, roll in degrees. Reading takes two steps, bytes to values and values to pose.
 * Both directions negate x, y and yaw, so a sign changed in one must change in the other.
 */
#include "ar_driver_utils/opentrack.h"

#include <bit>

#include "ar_driver_utils/euler_yxz.h"

namespace ar_driver_utils {
namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr double kRadiansPerDegree = 0.017453292519943295;

void put_double(std::uint8_t* out, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i)
    out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

double get_double(const std::uint8_t* in) {
  std::uint64_t bits = 0;
  // The widening cast must precede the shift, since a promoted int cannot be shifted by 32 or
  // more.
  for (int i = 0; i < 8; ++i)
    bits |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  return std::bit_cast<double>(bits);
}

}  // namespace

OpenTrackPacket pose_to_opentrack_packet(const glm::quat& orientation,
                                         const std::optional<glm::vec3>& position) {
  const YawPitchRoll angles = euler_yxz(orientation);
  // No position is sent as zeros, which a reader cannot tell from the origin. (1, 2, 3) metres
  // becomes -100, -200, 300.
  const glm::vec3 centimetres =
      position ? glm::vec3(-100.0f * position->x, -100.0f * position->y, 100.0f * position->z)
               : glm::vec3(0.0f);
  const OpenTrackValues values = {centimetres.x,
                                  centimetres.y,
                                  centimetres.z,
                                  -angles.yaw * kDegreesPerRadian,
                                  angles.pitch * kDegreesPerRadian,
                                  angles.roll * kDegreesPerRadian};
  OpenTrackPacket packet{};
  for (std::size_t i = 0; i < values.size(); ++i)
    put_double(packet.data() + 8 * i, values[i]);
  return packet;
}

OpenTrackValues opentrack_packet_values(
    std::span<const std::uint8_t, kOpenTrackPacketSize> packet) {
  OpenTrackValues values{};
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = get_double(packet.data() + 8 * i);
  return values;
}

OpenTrackPose opentrack_packet_to_pose(const OpenTrackValues& values) {
  const auto [x, y, z, yaw, pitch, roll] = values;
  const YawPitchRoll angles = {-static_cast<float>(yaw * kRadiansPerDegree),
                               static_cast<float>(pitch * kRadiansPerDegree),
                               static_cast<float>(roll * kRadiansPerDegree)};
  return {glm::vec3(static_cast<float>(-0.01 * x), static_cast<float>(-0.01 * y),
                    static_cast<float>(0.01 * z)),
          quat_from_euler_yxz(angles)};
}

}  // namespace ar_driver_utils
