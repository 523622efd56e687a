#pragma once

// Madgwick's gradient-descent attitude filter (double precision). The quaternion maps the sensor
// frame to the earth frame, whose z axis points up (an accelerometer at rest reads +z); it starts
// at the identity.

#include <expected>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "ar_bridge/ahrs/common.h"

namespace ar_bridge::ahrs {

class Madgwick {
 public:
  Madgwick(double sample_period, double beta) : sample_period_(sample_period), beta_(beta) {}

  // Gyroscope in radians per second; the accelerometer's length does not matter.
  std::expected<glm::dquat, AhrsError> update_imu(const glm::dvec3& gyroscope,
                                                  const glm::dvec3& accelerometer);
  std::expected<glm::dquat, AhrsError> update(const glm::dvec3& gyroscope,
                                              const glm::dvec3& accelerometer,
                                              const glm::dvec3& magnetometer);

 private:
  void integrate(const glm::dvec3& gyroscope, const glm::dquat& gradient);

  double sample_period_;
  double beta_;
  glm::dquat quaternion_{1, 0, 0, 0};
};

}  // namespace ar_bridge::ahrs
