#include "ar_bridge/imu_filter.h"

namespace ar_bridge {
namespace {

Vec3d to_double(const Vec3f& v) {
  return {v.x, v.y, v.z};
}

bool usable_time_step(float dt) {
  return dt > 0.0f && dt < 0.1f;
}

}  // namespace

std::optional<Quatf> PlainFilter::update(const Vec3f& gyroscope, const Vec3f&,
                                         const std::optional<Vec3f>&, float dt) {
  if (dt <= 0.0f) return orientation_;
  const Quatf delta = Quatf::from_axis_angle({1, 0, 0}, -gyroscope.x * dt) *
                      Quatf::from_axis_angle({0, 0, 1}, gyroscope.y * dt) *
                      Quatf::from_axis_angle({0, 1, 0}, gyroscope.z * dt);
  const Quatf next = normalized(orientation_ * delta);
  if (!is_finite(next)) return std::nullopt;
  orientation_ = next;
  return next;
}

template <class Algorithm>
std::optional<Quatf> PeriodicAhrsFilter<Algorithm>::update(const Vec3f& gyroscope,
                                                           const Vec3f& accelerometer,
                                                           const std::optional<Vec3f>& magnetometer,
                                                           float dt) {
  if (usable_time_step(dt) && !period_) period_ = dt;
  if (!algorithm_) algorithm_.emplace(start(period_.value_or(0.01)));
  const auto result = magnetometer
                          ? algorithm_->update(to_double(gyroscope), to_double(accelerometer),
                                               to_double(*magnetometer))
                          : algorithm_->update_imu(to_double(gyroscope), to_double(accelerometer));
  if (!result) return std::nullopt;
  const Quatf q{static_cast<float>(result->x), static_cast<float>(result->y),
                static_cast<float>(result->z), static_cast<float>(result->w)};
  if (!is_finite(q)) {
    algorithm_.reset();
    return Quatf::identity();
  }
  return to_engine_axes(q);
}

template class PeriodicAhrsFilter<ahrs::Madgwick>;
template class PeriodicAhrsFilter<ahrs::Mahony>;

FusionAhrsFilter::FusionAhrsFilter(const FusionAhrsSettings& settings)
    : fusion_({.convention = ahrs::EarthConvention::Ned,
               .gain = settings.gain,
               .gyroscope_range = settings.gyroscope_range,
               .acceleration_rejection = settings.acceleration_rejection,
               .magnetic_rejection = settings.magnetic_rejection,
               .recovery_trigger_period = 1000}) {}

std::optional<Quatf> FusionAhrsFilter::update(const Vec3f& gyroscope, const Vec3f& accelerometer,
                                              const std::optional<Vec3f>& magnetometer, float dt) {
  const float step = usable_time_step(dt) ? dt : 0.01f;
  const Vec3f degrees_per_second = gyroscope * 57.29578f;
  if (magnetometer) {
    fusion_.update(degrees_per_second, accelerometer, *magnetometer, step);
  } else {
    fusion_.update_no_magnetometer(degrees_per_second, accelerometer, step);
  }
  Quatf q = fusion_.quaternion();
  if (is_finite(q)) {
    q = to_engine_axes(q);
  } else {
    fusion_.reset();
    q = Quatf::identity();
  }
  return Quatf{1, 0, 0, 0} * q;
}

}  // namespace ar_bridge
