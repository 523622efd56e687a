#pragma once

// Mahony's explicit complementary attitude filter (double precision): the gyroscope is corrected
// by the cross product of the measured and the predicted directions of gravity (and of the
// magnetic field), proportionally (kp) and through an integral term (ki). Same frames as Madgwick.

#include <expected>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "ar_bridge/ahrs/common.h"

namespace ar_bridge::ahrs {

class Mahony {
 public:
  Mahony(double sample_period, double kp, double ki)
      : sample_period_(sample_period), kp_(kp), ki_(ki) {}

  std::expected<glm::dquat, AhrsError> update_imu(const glm::dvec3& gyroscope,
                                                  const glm::dvec3& accelerometer);
  std::expected<glm::dquat, AhrsError> update(const glm::dvec3& gyroscope,
                                              const glm::dvec3& accelerometer,
                                              const glm::dvec3& magnetometer);

 private:
  void integrate(const glm::dvec3& gyroscope, const glm::dvec3& error);

  double sample_period_;
  double kp_;
  double ki_;
  glm::dquat quaternion_{1, 0, 0, 0};
  glm::dvec3 error_integral_{0.0};
};

}  // namespace ar_bridge::ahrs
