#pragma once

// Madgwick's gradient-descent attitude filter (double precision). The quaternion maps the sensor
// frame to the earth frame, whose z axis points up (an accelerometer at rest reads +z).

#include <expected>

#include "ar_bridge/ahrs/ahrs_error.h"
#include "ar_bridge/quat.h"

namespace ar_bridge::ahrs {

class Madgwick {
 public:
  Madgwick(double sample_period, double beta, Quatd initial = Quatd::identity())
      : sample_period_(sample_period), beta_(beta), quaternion_(initial) {}

  // Gyroscope in radians per second; the accelerometer's length does not matter.
  std::expected<Quatd, AhrsError> update_imu(const Vec3d& gyroscope, const Vec3d& accelerometer);
  std::expected<Quatd, AhrsError> update(const Vec3d& gyroscope, const Vec3d& accelerometer,
                                         const Vec3d& magnetometer);

  const Quatd& quaternion() const { return quaternion_; }
  double sample_period() const { return sample_period_; }

 private:
  void integrate(const Vec3d& gyroscope, const Quatd& gradient);

  double sample_period_;
  double beta_;
  Quatd quaternion_;
};

}  // namespace ar_bridge::ahrs
