/*
 * Tracks orientation by correcting the gyroscope rate with the cross products of measured and
 * predicted directions. Both updates form that error from the current quaternion_ and pass it to
 * integrate, which advances the state by one sample period.
 */
#include "ar_bridge/ahrs/mahony.h"

#include <cmath>

namespace ar_bridge::ahrs {
namespace {

// Up (earth z) seen in the sensor frame.
glm::dvec3 predicted_gravity(const glm::dquat& q) {
  // The identity gives (0, 0, 1).
  return {2 * (q.x * q.z - q.w * q.y), 2 * (q.w * q.x + q.y * q.z),
          q.w * q.w - q.x * q.x - q.y * q.y + q.z * q.z};
}

// The earth's field (horizontal part on x, vertical on z) seen in the sensor frame, taken from
// the measured unit field m.
glm::dvec3 predicted_field(const glm::dquat& q, const glm::dvec3& m) {
  // In the earth frame the horizontal part is swung onto x before turning back: h = (0.3, 0.4,
  // 0.5) becomes (0.5, 0, 0.5).
  const glm::dvec3 h = q * m;
  return glm::conjugate(q) * glm::dvec3(std::sqrt(h.x * h.x + h.y * h.y), 0, h.z);
}

}  // namespace

std::expected<glm::dquat, AhrsError> Mahony::update_imu(const glm::dvec3& gyroscope,
                                                        const glm::dvec3& accelerometer) {
  // Returning here leaves the state untouched; normalizing a zero vector would put NaN into it.
  if (is_zero(accelerometer)) return std::unexpected(AhrsError::AccelerometerNormZero);
  integrate(gyroscope, glm::cross(glm::normalize(accelerometer), predicted_gravity(quaternion_)));
  return quaternion_;
}

std::expected<glm::dquat, AhrsError> Mahony::update(const glm::dvec3& gyroscope,
                                                    const glm::dvec3& accelerometer,
                                                    const glm::dvec3& magnetometer) {
  if (is_zero(accelerometer)) return std::unexpected(AhrsError::AccelerometerNormZero);
  if (is_zero(magnetometer)) return std::unexpected(AhrsError::MagnetometerNormZero);
  const glm::dvec3 m = glm::normalize(magnetometer);
  integrate(gyroscope, glm::cross(glm::normalize(accelerometer), predicted_gravity(quaternion_)) +
                           glm::cross(m, predicted_field(quaternion_, m)));
  return quaternion_;
}

void Mahony::integrate(const glm::dvec3& gyroscope, const glm::dvec3& error) {
  if (ki_ > 0) {
    error_integral_ += error * sample_period_;
  } else {
    // With no integral gain, no old sum is kept that could act later.
    error_integral_ = glm::dvec3(0.0);
  }
  const glm::dvec3 corrected = gyroscope + error * kp_ + error_integral_ * ki_;
  const glm::dquat rate = quaternion_ * glm::dquat(0, corrected.x, corrected.y, corrected.z) * 0.5;
  const glm::dquat next = quaternion_ + rate * sample_period_;
  // The added step is perpendicular to the quaternion and so lengthens it; scaling brings it back
  // to unit length.
  quaternion_ = next * (1 / std::sqrt(glm::dot(next, next)));
}

}  // namespace ar_bridge::ahrs
