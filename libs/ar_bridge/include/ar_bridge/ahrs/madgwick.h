#pragma once

// Madgwick's gradient-descent attitude filter (double precision). The quaternion maps the sensor
// frame to the earth frame, whose z axis points up (an accelerometer at rest reads +z).

#include <expected>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "ar_bridge/ahrs/common.h"

namespace ar_bridge::ahrs {

class Madgwick {
 public:
  Madgwick(double sample_period, double beta, glm::dquat initial = glm::dquat(1, 0, 0, 0))
      : sample_period_(sample_period), beta_(beta), quaternion_(initial) {}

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
  glm::dquat quaternion_;
};

}  // namespace ar_bridge::ahrs
