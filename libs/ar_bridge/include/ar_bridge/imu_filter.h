#pragma once

// The head-pose filters behind the fusion: each turns one IMU sample (gyroscope in radians per
// second, accelerometer, optional magnetometer, time step in seconds) into an orientation in the
// engine's axes, or into nothing when the sample cannot be used.

#include <cmath>
#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "ar_bridge/ahrs/fusion.h"
#include "ar_bridge/ahrs/madgwick.h"
#include "ar_bridge/ahrs/mahony.h"
#include "common_kvo/fusion.h"

namespace ar_bridge {

class ImuFilter {
 public:
  virtual ~ImuFilter() = default;
  virtual std::optional<glm::quat> update(const glm::vec3& gyroscope,
                                          const glm::vec3& accelerometer,
                                          const std::optional<glm::vec3>& magnetometer,
                                          float dt) = 0;
  virtual void reset() = 0;
};

// Integrates the gyroscope alone.
class PlainFilter final : public ImuFilter {
 public:
  std::optional<glm::quat> update(const glm::vec3& gyroscope, const glm::vec3& accelerometer,
                                  const std::optional<glm::vec3>& magnetometer, float dt) override;
  void reset() override { orientation_ = glm::quat(1, 0, 0, 0); }

 private:
  glm::quat orientation_{1, 0, 0, 0};
};

// Madgwick and Mahony start on their first update, with the first time step in (0, 0.1) s as
// their fixed sample period (0.01 s until one is seen). A result that is not a number gives the
// identity, and the filter starts afresh on the next sample.
template <class Algorithm>
class PeriodicAhrsFilter : public ImuFilter {
 public:
  std::optional<glm::quat> update(const glm::vec3& gyroscope, const glm::vec3& accelerometer,
                                  const std::optional<glm::vec3>& magnetometer, float dt) override;
  void reset() override {
    algorithm_.reset();
    period_.reset();
  }

 protected:
  virtual Algorithm start(double sample_period) const = 0;

 private:
  std::optional<Algorithm> algorithm_;
  std::optional<double> period_;
};

class MadgwickFilter final : public PeriodicAhrsFilter<ahrs::Madgwick> {
 public:
  explicit MadgwickFilter(double beta) : beta_(beta) {}

 private:
  ahrs::Madgwick start(double sample_period) const override { return {sample_period, beta_}; }
  double beta_;
};

class MahonyFilter final : public PeriodicAhrsFilter<ahrs::Mahony> {
 public:
  MahonyFilter(double kp, double ki) : kp_(kp), ki_(ki) {}

 private:
  ahrs::Mahony start(double sample_period) const override { return {sample_period, kp_, ki_}; }
  double kp_;
  double ki_;
};

// The Fusion AHRS in north-east-down axes with a recovery period of 1000 samples; its output is
// turned 180 degrees about X.
class FusionAhrsFilter final : public ImuFilter {
 public:
  // Gyroscope range in degrees per second, rejections in degrees.
  explicit FusionAhrsFilter(const common_kvo::imu_filter::FusionAhrs& settings);
  std::optional<glm::quat> update(const glm::vec3& gyroscope, const glm::vec3& accelerometer,
                                  const std::optional<glm::vec3>& magnetometer, float dt) override;
  void reset() override { fusion_.reset(); }

 private:
  ahrs::Fusion fusion_;
};

// A filter's earth frame (z up) to the engine's (y up): (x, y, z, w) becomes (-x, z, y, w).
inline glm::quat to_engine_axes(const glm::quat& q) {
  return glm::quat(q.w, -q.x, q.z, q.y);
}

inline bool is_finite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace ar_bridge
