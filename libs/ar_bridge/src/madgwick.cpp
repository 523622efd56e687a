#include "ar_bridge/ahrs/madgwick.h"

#include <cmath>

namespace ar_bridge::ahrs {
namespace {

// J_g^T f_g: the gradient of the error between the predicted direction of up in the sensor frame
// and the measured (unit) accelerometer a.
glm::dquat gravity_gradient(const glm::dquat& q, const glm::dvec3& a) {
  const double f1 = 2 * (q.x * q.z - q.w * q.y) - a.x;
  const double f2 = 2 * (q.w * q.x + q.y * q.z) - a.y;
  const double f3 = 2 * (0.5 - q.x * q.x - q.y * q.y) - a.z;
  return glm::dquat(-2 * q.y * f1 + 2 * q.x * f2,                 // w
                    2 * q.z * f1 + 2 * q.w * f2 - 4 * q.x * f3,   // x
                    -2 * q.w * f1 + 2 * q.z * f2 - 4 * q.y * f3,  // y
                    2 * q.x * f1 + 2 * q.y * f2);                 // z
}

// J_b^T f_b: the gradient of the magnetic error, with the earth's field b = (bx, 0, bz) taken
// from the measured (unit) field m turned into the earth frame.
glm::dquat magnetic_gradient(const glm::dquat& q, const glm::dvec3& m) {
  const glm::dvec3 h = q * m;
  const double bx = std::sqrt(h.x * h.x + h.y * h.y);
  const double bz = h.z;
  const double f1 = 2 * bx * (0.5 - q.y * q.y - q.z * q.z) + 2 * bz * (q.x * q.z - q.w * q.y) - m.x;
  const double f2 = 2 * bx * (q.x * q.y - q.w * q.z) + 2 * bz * (q.w * q.x + q.y * q.z) - m.y;
  const double f3 = 2 * bx * (q.w * q.y + q.x * q.z) + 2 * bz * (0.5 - q.x * q.x - q.y * q.y) - m.z;
  return glm::dquat(
      -2 * bz * q.y * f1 + (-2 * bx * q.z + 2 * bz * q.x) * f2 + 2 * bx * q.y * f3,  // w
      2 * bz * q.z * f1 + (2 * bx * q.y + 2 * bz * q.w) * f2 +
          (2 * bx * q.z - 4 * bz * q.x) * f3,  // x
      (-4 * bx * q.y - 2 * bz * q.w) * f1 + (2 * bx * q.x + 2 * bz * q.z) * f2 +
          (2 * bx * q.w - 4 * bz * q.y) * f3,  // y
      (-4 * bx * q.z + 2 * bz * q.x) * f1 + (-2 * bx * q.w + 2 * bz * q.y) * f2 +
          2 * bx * q.x * f3);  // z
}

}  // namespace

std::expected<glm::dquat, AhrsError> Madgwick::update_imu(const glm::dvec3& gyroscope,
                                                          const glm::dvec3& accelerometer) {
  if (is_zero(accelerometer)) return std::unexpected(AhrsError::AccelerometerNormZero);
  integrate(gyroscope, gravity_gradient(quaternion_, glm::normalize(accelerometer)));
  return quaternion_;
}

std::expected<glm::dquat, AhrsError> Madgwick::update(const glm::dvec3& gyroscope,
                                                      const glm::dvec3& accelerometer,
                                                      const glm::dvec3& magnetometer) {
  if (is_zero(accelerometer)) return std::unexpected(AhrsError::AccelerometerNormZero);
  if (is_zero(magnetometer)) return std::unexpected(AhrsError::MagnetometerNormZero);
  integrate(gyroscope, gravity_gradient(quaternion_, glm::normalize(accelerometer)) +
                           magnetic_gradient(quaternion_, glm::normalize(magnetometer)));
  return quaternion_;
}

void Madgwick::integrate(const glm::dvec3& gyroscope, const glm::dquat& gradient) {
  glm::dquat rate = quaternion_ * glm::dquat(0, gyroscope.x, gyroscope.y, gyroscope.z) * 0.5;
  // A gradient of exactly zero means the estimate already matches the measurement: no step.
  const double gradient_norm = std::sqrt(glm::dot(gradient, gradient));
  if (gradient_norm > 0) rate = rate - gradient * (beta_ / gradient_norm);
  const glm::dquat next = quaternion_ + rate * sample_period_;
  quaternion_ = next * (1 / std::sqrt(glm::dot(next, next)));
}

}  // namespace ar_bridge::ahrs
