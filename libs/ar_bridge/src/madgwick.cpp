#include "ar_bridge/ahrs/madgwick.h"

#include <cmath>

namespace ar_bridge::ahrs {
namespace {

// J_g^T f_g: the gradient of the gravity error for the predicted direction of up in the sensor
// frame against the measured (unit) accelerometer a. Components (x, y, z, w) as q.
Quatd gravity_gradient(const Quatd& q, const Vec3d& a) {
  const double f1 = 2 * (q.x * q.z - q.w * q.y) - a.x;
  const double f2 = 2 * (q.w * q.x + q.y * q.z) - a.y;
  const double f3 = 2 * (0.5 - q.x * q.x - q.y * q.y) - a.z;
  return {2 * q.z * f1 + 2 * q.w * f2 - 4 * q.x * f3, -2 * q.w * f1 + 2 * q.z * f2 - 4 * q.y * f3,
          2 * q.x * f1 + 2 * q.y * f2, -2 * q.y * f1 + 2 * q.x * f2};
}

// J_b^T f_b: the gradient of the magnetic error, with the earth's field b = (bx, 0, bz) taken
// from the measured (unit) field m turned into the earth frame.
Quatd magnetic_gradient(const Quatd& q, const Vec3d& m) {
  const Vec3d h = rotate(q, m);
  const double bx = std::sqrt(h.x * h.x + h.y * h.y);
  const double bz = h.z;
  const double f1 = 2 * bx * (0.5 - q.y * q.y - q.z * q.z) + 2 * bz * (q.x * q.z - q.w * q.y) - m.x;
  const double f2 = 2 * bx * (q.x * q.y - q.w * q.z) + 2 * bz * (q.w * q.x + q.y * q.z) - m.y;
  const double f3 = 2 * bx * (q.w * q.y + q.x * q.z) + 2 * bz * (0.5 - q.x * q.x - q.y * q.y) - m.z;
  return {
      2 * bz * q.z * f1 + (2 * bx * q.y + 2 * bz * q.w) * f2 + (2 * bx * q.z - 4 * bz * q.x) * f3,
      (-4 * bx * q.y - 2 * bz * q.w) * f1 + (2 * bx * q.x + 2 * bz * q.z) * f2 +
          (2 * bx * q.w - 4 * bz * q.y) * f3,
      (-4 * bx * q.z + 2 * bz * q.x) * f1 + (-2 * bx * q.w + 2 * bz * q.y) * f2 + 2 * bx * q.x * f3,
      -2 * bz * q.y * f1 + (-2 * bx * q.z + 2 * bz * q.x) * f2 + 2 * bx * q.y * f3};
}

}  // namespace

std::expected<Quatd, AhrsError> Madgwick::update_imu(const Vec3d& gyroscope,
                                                     const Vec3d& accelerometer) {
  if (is_zero(accelerometer)) return std::unexpected(AhrsError::AccelerometerNormZero);
  integrate(gyroscope, gravity_gradient(quaternion_, normalized(accelerometer)));
  return quaternion_;
}

std::expected<Quatd, AhrsError> Madgwick::update(const Vec3d& gyroscope, const Vec3d& accelerometer,
                                                 const Vec3d& magnetometer) {
  if (is_zero(accelerometer)) return std::unexpected(AhrsError::AccelerometerNormZero);
  if (is_zero(magnetometer)) return std::unexpected(AhrsError::MagnetometerNormZero);
  integrate(gyroscope, gravity_gradient(quaternion_, normalized(accelerometer)) +
                           magnetic_gradient(quaternion_, normalized(magnetometer)));
  return quaternion_;
}

void Madgwick::integrate(const Vec3d& gyroscope, const Quatd& gradient) {
  Quatd rate = quaternion_ * Quatd{gyroscope.x, gyroscope.y, gyroscope.z, 0} * 0.5;
  // A gradient of exactly zero means the estimate already matches the measurement: no step.
  const double gradient_norm = std::sqrt(dot(gradient, gradient));
  if (gradient_norm > 0) rate = rate + gradient * (-beta_ / gradient_norm);
  quaternion_ = normalized(quaternion_ + rate * sample_period_);
}

}  // namespace ar_bridge::ahrs
