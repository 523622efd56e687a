/*
 * Turns gyroscope, accelerometer and optional magnetometer samples into orientations in three
 * ways: plain integration of the rates, an algorithm built for one fixed sample period, and a
 * fusion algorithm given a step with each sample. State carries over from call to call, so samples
 * must arrive in time order. A result that is not finite is withheld or replaced by a restart.
 */
#include "ar_bridge/imu_filter.h"

namespace ar_bridge {
namespace {

// Both bounds are exclusive, and NaN fails both comparisons.
bool usable_time_step(float dt) {
  return dt > 0.0f && dt < 0.1f;
}

}  // namespace

std::optional<glm::quat> PlainFilter::update(const glm::vec3& gyroscope, const glm::vec3&,
                                             const std::optional<glm::vec3>&, float dt) {
  if (dt <= 0.0f) return orientation_;
  // Sensor x turns about -X, y about Z and z about Y: a rate of 0.5 on x over 0.01 s gives -0.005
  // rad about X.
  const glm::quat delta = glm::angleAxis(-gyroscope.x * dt, glm::vec3(1, 0, 0)) *
                          glm::angleAxis(gyroscope.y * dt, glm::vec3(0, 0, 1)) *
                          glm::angleAxis(gyroscope.z * dt, glm::vec3(0, 1, 0));
  const glm::quat next = glm::normalize(orientation_ * delta);
  // Checked before orientation_ is written, so one bad sample cannot spoil later ones.
  if (!is_finite(next)) return std::nullopt;
  orientation_ = next;
  return next;
}

template <class Algorithm>
std::optional<glm::quat> PeriodicAhrsFilter<Algorithm>::update(
    const glm::vec3& gyroscope, const glm::vec3& accelerometer,
    const std::optional<glm::vec3>& magnetometer, float dt) {
  // The first usable step becomes the period for good; an algorithm already built with 0.01 keeps
  // that until it is rebuilt.
  if (usable_time_step(dt) && !period_) period_ = dt;
  if (!algorithm_) algorithm_.emplace(start(period_.value_or(0.01)));
  const auto result =
      magnetometer ? algorithm_->update(glm::dvec3(gyroscope), glm::dvec3(accelerometer),
                                        glm::dvec3(*magnetometer))
                   : algorithm_->update_imu(glm::dvec3(gyroscope), glm::dvec3(accelerometer));
  if (!result) return std::nullopt;
  const glm::quat q(*result);
  if (!is_finite(q)) {
    // The next call builds a fresh algorithm with the same period.
    algorithm_.reset();
    return glm::quat(1, 0, 0, 0);
  }
  return to_engine_axes(q);
}

template class PeriodicAhrsFilter<ahrs::Madgwick>;
template class PeriodicAhrsFilter<ahrs::Mahony>;

FusionAhrsFilter::FusionAhrsFilter(const common_kvo::imu_filter::FusionAhrs& settings)
    : fusion_({.convention = ahrs::EarthConvention::Ned,
               .gain = settings.gain,
               .gyroscope_range = settings.gyroscope_range,
               .acceleration_rejection = settings.acceleration_rejection,
               .magnetic_rejection = settings.magnetic_rejection,
               .recovery_trigger_period = 1000}) {}

std::optional<glm::quat> FusionAhrsFilter::update(const glm::vec3& gyroscope,
                                                  const glm::vec3& accelerometer,
                                                  const std::optional<glm::vec3>& magnetometer,
                                                  float dt) {
  const float step = usable_time_step(dt) ? dt : 0.01f;
  // Radians to degrees, 180 / pi.
  const glm::vec3 degrees_per_second = gyroscope * 57.29578f;
  if (magnetometer) {
    fusion_.update(degrees_per_second, accelerometer, *magnetometer, step);
  } else {
    fusion_.update_no_magnetometer(degrees_per_second, accelerometer, step);
  }
  glm::quat q = fusion_.quaternion();
  if (is_finite(q)) {
    q = to_engine_axes(q);
  } else {
    fusion_.reset();
    q = glm::quat(1, 0, 0, 0);
  }
  // Also applied to the identity after a reset, which then comes out as (0, 1, 0, 0).
  return glm::quat(0, 1, 0, 0) * q;  // 180 degrees about X, on the left
}

}  // namespace ar_bridge
