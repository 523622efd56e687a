/*
 * Converts between a rotation quaternion and yaw, pitch and roll applied as R_Y * R_X * R_Z; the
 * two functions undo each other while pitch stays inside ±90 degrees.
 */
#include "ar_driver_utils/euler_yxz.h"

#include <algorithm>
#include <cmath>

namespace ar_driver_utils {

YawPitchRoll euler_yxz(const glm::quat& q) {
  // Elements of the rotation matrix R_Y * R_X * R_Z that isolate each angle.
  const float m02 = 2 * (q.x * q.z + q.w * q.y);
  const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  const float m12 = 2 * (q.y * q.z - q.w * q.x);
  const float m10 = 2 * (q.x * q.y + q.w * q.z);
  const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  // Rounding can push -m12 just past 1, where asin would return NaN.
  return {std::atan2(m02, m22), std::asin(std::clamp(-m12, -1.0f, 1.0f)), std::atan2(m10, m11)};
}

glm::quat quat_from_euler_yxz(const YawPitchRoll& angles) {
  return glm::angleAxis(angles.yaw, glm::vec3(0, 1, 0)) *
         glm::angleAxis(angles.pitch, glm::vec3(1, 0, 0)) *
         glm::angleAxis(angles.roll, glm::vec3(0, 0, 1));
}

}  // namespace ar_driver_utils
