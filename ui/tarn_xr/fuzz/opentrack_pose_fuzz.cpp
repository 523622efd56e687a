#include <QByteArrayView>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/services/opentrack_pose.h"

namespace {

bool identity(const tarn::app::OpenTrackPose& pose) {
  return pose.rotation.isIdentity() && pose.x == 0 && pose.y == 0 && pose.z == 0 && pose.yaw == 0 &&
         pose.pitch == 0 && pose.roll == 0;
}

}  // namespace

// The WebXR screen's IMU datagrams arrive over UDP: any datagram is a finite pose with a unit
// rotation, the identity when it is shorter than a packet, and bytes after the packet change
// nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView datagram(data, static_cast<qsizetype>(size));
  const auto pose = tarn::app::OpenTrackPose::parse(datagram);
  if (size < 48 && !identity(pose)) std::abort();
  for (const double value : {pose.x, pose.y, pose.z, pose.yaw, pose.pitch, pose.roll})
    if (!std::isfinite(value)) std::abort();
  const float norm = pose.rotation.lengthSquared();
  if (!std::isfinite(norm) || std::fabs(norm - 1.0f) > 1e-4f) std::abort();
  if (size > 48) {
    const auto packet = tarn::app::OpenTrackPose::parse(datagram.first(48));
    if (packet.rotation != pose.rotation || packet.x != pose.x || packet.yaw != pose.yaw)
      std::abort();
  }
  return 0;
}
