/*
 * Checks one datagram, turns its three angles into a single quaternion and converts its position
 * to metres. The quaternion is computed in double and narrowed to float only at the end.
 */
#include "app/services/opentrack_pose.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "ar_driver_utils/opentrack.h"

namespace tarn::app {

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kPositionThreshold = 0.05;

struct Rotation {
  double x = 0, y = 0, z = 0, w = 1;

  // The axis must have length 1, or the result is not a unit quaternion. For 90 degrees about y,
  // half is 45 degrees, giving y and w of about 0.7071.
  static Rotation about(double ax, double ay, double az, double degrees) {
    const double half = degrees * kRadiansPerDegree / 2;
    const double s = std::sin(half);
    return {ax * s, ay * s, az * s, std::cos(half)};
  }
  Rotation operator*(const Rotation& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
};

}  // namespace

OpenTrackPose OpenTrackPose::parse(QByteArrayView datagram) {
  if (datagram.size() < static_cast<qsizetype>(ar_driver_utils::kOpenTrackPacketSize)) return {};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(datagram.data());
  const auto values = ar_driver_utils::opentrack_packet_values(
      std::span<const std::uint8_t, ar_driver_utils::kOpenTrackPacketSize>(
          bytes, ar_driver_utils::kOpenTrackPacketSize));
  // One NaN or infinity would spread through the products below into every part of the rotation,
  // so the whole datagram is dropped.
  if (!std::ranges::all_of(values, [](double value) { return std::isfinite(value); })) return {};
  const auto [x, y, z, yaw, pitch, roll] = values;
  // Applied to a vector, this product rolls first, then pitches, then yaws. Quaternion products do
  // not commute, so the order matters.
  const Rotation rotation = Rotation::about(0, 1, 0, -yaw) * Rotation::about(1, 0, 0, pitch) *
                            Rotation::about(0, 0, 1, roll);
  OpenTrackPose pose;
  // QQuaternion takes the scalar first, while Rotation stores w last.
  pose.rotation = QQuaternion(static_cast<float>(rotation.w), static_cast<float>(rotation.x),
                              static_cast<float>(rotation.y), static_cast<float>(rotation.z));
  pose.x = -x * 0.01;
  pose.y = -y * 0.01;
  pose.z = z * 0.01;
  pose.yaw = -yaw;
  pose.pitch = pitch;
  pose.roll = roll;
  return pose;
}

bool OpenTrackPose::hasPosition() const {
  return std::abs(x) > kPositionThreshold || std::abs(y) > kPositionThreshold ||
         std::abs(z) > kPositionThreshold;
}

}  // namespace tarn::app
