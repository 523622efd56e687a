#pragma once

// Head rotations as three angles in the intrinsic order Y, then X, then Z: the rotation is
// R_Y(yaw) * R_X(pitch) * R_Z(roll), angles in radians.

#include <glm/gtc/quaternion.hpp>

namespace ar_driver_utils {

struct YawPitchRoll {
  float yaw = 0;    // about the vertical Y axis, -pi to pi
  float pitch = 0;  // about X, -pi/2 to pi/2
  float roll = 0;   // about Z, -pi to pi
};

YawPitchRoll euler_yxz(const glm::quat& rotation);
glm::quat quat_from_euler_yxz(const YawPitchRoll& angles);

}  // namespace ar_driver_utils
