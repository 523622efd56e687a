#pragma once

// Mahony's explicit complementary attitude filter (double precision): the gyroscope is corrected
// by the cross product of the measured and the predicted directions of gravity (and of the
// magnetic field), proportionally (kp) and through an integral term (ki). Same frames as Madgwick.

#include <expected>

#include "ar_bridge/ahrs/ahrs_error.h"
#include "ar_bridge/quat.h"

namespace ar_bridge::ahrs {

class Mahony {
 public:
  Mahony(double sample_period, double kp, double ki, Quatd initial = Quatd::identity())
      : sample_period_(sample_period), kp_(kp), ki_(ki), quaternion_(initial) {}

  std::expected<Quatd, AhrsError> update_imu(const Vec3d& gyroscope, const Vec3d& accelerometer);
  std::expected<Quatd, AhrsError> update(const Vec3d& gyroscope, const Vec3d& accelerometer,
                                         const Vec3d& magnetometer);

  const Quatd& quaternion() const { return quaternion_; }

 private:
  void integrate(const Vec3d& gyroscope, const Vec3d& error);

  double sample_period_;
  double kp_;
  double ki_;
  Quatd quaternion_;
  Vec3d error_integral_;
};

}  // namespace ar_bridge::ahrs
