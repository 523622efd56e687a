#pragma once

// The head-pose filters behind the fusion: each turns one IMU sample (gyroscope in radians per
// second, accelerometer, optional magnetometer, time step in seconds) into an orientation in the
// engine's axes, or into nothing when the sample cannot be used.

#include <memory>
#include <optional>

#include "ar_bridge/ahrs/fusion.h"
#include "ar_bridge/ahrs/madgwick.h"
#include "ar_bridge/ahrs/mahony.h"
#include "ar_bridge/quat.h"

namespace ar_bridge {

class ImuFilter {
 public:
  virtual ~ImuFilter() = default;
  virtual std::optional<Quatf> update(const Vec3f& gyroscope, const Vec3f& accelerometer,
                                      const std::optional<Vec3f>& magnetometer, float dt) = 0;
  virtual void reset() = 0;
};

// Integrates the gyroscope alone.
class PlainFilter final : public ImuFilter {
 public:
  std::optional<Quatf> update(const Vec3f& gyroscope, const Vec3f& accelerometer,
                              const std::optional<Vec3f>& magnetometer, float dt) override;
  void reset() override { orientation_ = Quatf::identity(); }

 private:
  Quatf orientation_;
};

// Madgwick and Mahony start on their first update, with the first time step in (0, 0.1) s as
// their fixed sample period (0.01 s until one is seen). A result that is not a number gives the
// identity, and the filter starts afresh on the next sample.
template <class Algorithm>
class PeriodicAhrsFilter : public ImuFilter {
 public:
  std::optional<Quatf> update(const Vec3f& gyroscope, const Vec3f& accelerometer,
                              const std::optional<Vec3f>& magnetometer, float dt) override;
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

struct FusionAhrsSettings {
  float gain;
  float gyroscope_range;         // degrees per second
  float acceleration_rejection;  // degrees
  float magnetic_rejection;      // degrees
};

// The Fusion AHRS in north-east-down axes with a recovery period of 1000 samples; its output is
// turned 180 degrees about X.
class FusionAhrsFilter final : public ImuFilter {
 public:
  explicit FusionAhrsFilter(const FusionAhrsSettings& settings);
  std::optional<Quatf> update(const Vec3f& gyroscope, const Vec3f& accelerometer,
                              const std::optional<Vec3f>& magnetometer, float dt) override;
  void reset() override { fusion_.reset(); }

 private:
  ahrs::Fusion fusion_;
};

// (x, y, z, w) of a filter's earth frame to the engine's: (-x, z, y, w).
inline Quatf to_engine_axes(const Quatf& q) {
  return {-q.x, q.z, q.y, q.w};
}

}  // namespace ar_bridge
