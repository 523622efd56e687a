#include "ar_bridge/ahrs/mahony.h"

#include <cmath>

namespace ar_bridge::ahrs {
namespace {

// Up (earth z) seen in the sensor frame.
Vec3d predicted_gravity(const Quatd& q) {
  return {2 * (q.x * q.z - q.w * q.y), 2 * (q.w * q.x + q.y * q.z),
          q.w * q.w - q.x * q.x - q.y * q.y + q.z * q.z};
}

// The earth's field (horizontal part on x, vertical on z) seen in the sensor frame, taken from
// the measured unit field m.
Vec3d predicted_field(const Quatd& q, const Vec3d& m) {
  const Vec3d h = rotate(q, m);
  const Vec3d b{std::sqrt(h.x * h.x + h.y * h.y), 0, h.z};
  return rotate(conjugate(q), b);
}

}  // namespace

std::expected<Quatd, AhrsError> Mahony::update_imu(const Vec3d& gyroscope,
                                                   const Vec3d& accelerometer) {
  if (is_zero(accelerometer)) return std::unexpected(AhrsError::AccelerometerNormZero);
  integrate(gyroscope, cross(normalized(accelerometer), predicted_gravity(quaternion_)));
  return quaternion_;
}

std::expected<Quatd, AhrsError> Mahony::update(const Vec3d& gyroscope, const Vec3d& accelerometer,
                                               const Vec3d& magnetometer) {
  if (is_zero(accelerometer)) return std::unexpected(AhrsError::AccelerometerNormZero);
  if (is_zero(magnetometer)) return std::unexpected(AhrsError::MagnetometerNormZero);
  const Vec3d m = normalized(magnetometer);
  integrate(gyroscope, cross(normalized(accelerometer), predicted_gravity(quaternion_)) +
                           cross(m, predicted_field(quaternion_, m)));
  return quaternion_;
}

void Mahony::integrate(const Vec3d& gyroscope, const Vec3d& error) {
  if (ki_ > 0) {
    error_integral_ = error_integral_ + error * sample_period_;
  } else {
    error_integral_ = {};
  }
  const Vec3d corrected = gyroscope + error * kp_ + error_integral_ * ki_;
  const Quatd rate = quaternion_ * Quatd{corrected.x, corrected.y, corrected.z, 0} * 0.5;
  quaternion_ = normalized(quaternion_ + rate * sample_period_);
}

}  // namespace ar_bridge::ahrs
