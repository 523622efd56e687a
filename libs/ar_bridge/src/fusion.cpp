/*
 * Estimates orientation from gyroscope, accelerometer and magnetometer with a complementary filter
 * on a quaternion. Each update integrates the turn rate and adds a feedback that pulls the
 * estimated gravity and west directions towards the measured ones, scaled by a gain. The gain
 * starts at 10 and ramps to its setting over three seconds of sample time, during which outliers
 * are not rejected. Directions derived from the quaternion have length one half, so small errors
 * come out as half angles, which is what the quaternion integration needs.
 */
#include "ar_bridge/ahrs/fusion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "ar_bridge/ahrs/common.h"

namespace ar_bridge::ahrs {
namespace {

constexpr float kInitialGain = 10.0f;
constexpr float kInitialisationPeriod = 3.0f;  // seconds

float radians(float degrees) {
  return degrees * (std::numbers::pi_v<float> / 180.0f);
}

// Squared length of the feedback at the given angle, to be compared without a square root: 10
// degrees give (0.5 * 0.1736)^2, about 0.0075. Zero degrees switches rejection off.
float rejection_threshold(float degrees) {
  if (degrees == 0.0f) return FLT_MAX;
  const float half_sine = 0.5f * std::sin(radians(degrees));
  return half_sine * half_sine;
}

// Any unit vector at right angles to the unit vector v.
[[gnu::noinline]] glm::vec3 perpendicular(const glm::vec3& v) {
  // Crossing with an axis nearly parallel to v would give a vector too short to normalise well, so
  // y replaces x once |v.x| reaches 0.9.
  return glm::normalize(
      glm::cross(v, std::fabs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0)));
}

// Half the rotation that takes the measured direction onto the reference; past 90 degrees it is
// normalised so that the correction keeps its full strength, and exactly opposite directions turn
// about a right angle to the measurement instead of not at all.
[[gnu::always_inline]] inline glm::vec3 feedback(const glm::vec3& sensor,
                                                 const glm::vec3& reference) {
  const glm::vec3 c = glm::cross(sensor, reference);
  if (glm::dot(sensor, reference) >= 0.0f) return c;
  return is_zero(c) ? perpendicular(sensor) : glm::normalize(c);
}

}  // namespace

Fusion::Fusion(const FusionSettings& settings)
    : settings_(settings),
      gyroscope_limit_(settings.gyroscope_range == 0.0f ? FLT_MAX
                                                        : 0.98f * settings.gyroscope_range),
      ramp_step_((kInitialGain - settings.gain) / kInitialisationPeriod) {
  const bool rejection_enabled = settings.gain != 0.0f && settings.recovery_trigger_period != 0;
  acceleration_.threshold =
      rejection_enabled ? rejection_threshold(settings.acceleration_rejection) : FLT_MAX;
  magnetic_.threshold =
      rejection_enabled ? rejection_threshold(settings.magnetic_rejection) : FLT_MAX;
  reset();
}

void Fusion::reset() {
  quaternion_ = glm::quat(1, 0, 0, 0);
  initialising_ = true;
  ramped_gain_ = kInitialGain;
  accelerometer_ignored_ = false;
  const int period = static_cast<int>(settings_.recovery_trigger_period);
  acceleration_.trigger = 0;
  acceleration_.timeout = period;
  magnetic_.trigger = 0;
  magnetic_.timeout = period;
}

[[gnu::always_inline]] inline bool Fusion::accept(Rejection& rejection,
                                                  const glm::vec3& half_feedback) const {
  const int period = static_cast<int>(settings_.recovery_trigger_period);
  bool accepted = false;
  if (initialising_ || glm::dot(half_feedback, half_feedback) <= rejection.threshold) {
    accepted = true;
    rejection.trigger -= 9;
  } else {
    rejection.trigger += 1;
  }
  // Too many rejected samples: trust the sensor again until it settles.
  if (rejection.trigger > rejection.timeout) {
    // With a period of 20, the 21st rejected sample in a row is let through and the timeout drops
    // to 0. Further outliers are then accepted until good samples, each taking 9 off, bring the
    // trigger to 0 or below (20, 11, 2, -7).
    rejection.timeout = 0;
    accepted = true;
  } else {
    rejection.timeout = period;
  }
  rejection.trigger = std::clamp(rejection.trigger, 0, period);
  return accepted;
}

// Third column of the transposed rotation matrix, halved; its sign follows the convention's up.
[[gnu::always_inline]] inline glm::vec3 Fusion::half_gravity() const {
  const glm::quat& q = quaternion_;
  const glm::vec3 up(q.x * q.z - q.w * q.y, q.y * q.z + q.w * q.x, q.w * q.w - 0.5f + q.z * q.z);
  return settings_.convention == EarthConvention::Ned ? up * -1.0f : up;
}

// The column of the transposed rotation matrix for the axis the field points along, halved.
[[gnu::always_inline]] inline glm::vec3 Fusion::half_magnetic() const {
  const glm::quat& q = quaternion_;
  // Each case is the west direction, matching the cross product in update(); at the identity the
  // three give (0, 0.5, 0), (-0.5, 0, 0) and (0, -0.5, 0).
  switch (settings_.convention) {
    case EarthConvention::Nwu:
      return {q.x * q.y + q.w * q.z, q.w * q.w - 0.5f + q.y * q.y, q.y * q.z - q.w * q.x};
    case EarthConvention::Enu:
      return {0.5f - q.w * q.w - q.x * q.x, q.w * q.z - q.x * q.y, -(q.x * q.z + q.w * q.y)};
    case EarthConvention::Ned:
      return {-(q.x * q.y + q.w * q.z), 0.5f - q.w * q.w - q.y * q.y, q.w * q.x - q.y * q.z};
  }
  return glm::vec3(0.0f);
}

void Fusion::update(const glm::vec3& gyroscope, const glm::vec3& accelerometer,
                    const glm::vec3& magnetometer, float dt) {
  if (std::fabs(gyroscope.x) > gyroscope_limit_ || std::fabs(gyroscope.y) > gyroscope_limit_ ||
      std::fabs(gyroscope.z) > gyroscope_limit_) {
    // A rate this close to the sensor's range may be cut off, so the filter starts again with the
    // initial gain, but from the last orientation, which avoids a jump to the identity.
    const glm::quat kept = quaternion_;
    reset();
    quaternion_ = kept;
  }

  if (initialising_) {
    // With a gain of 0.5 the step is 9.5 / 3 per second, so 10 comes down to 0.5 in three seconds.
    // A gain of zero ends the ramp at the first update.
    ramped_gain_ -= ramp_step_ * dt;
    if (ramped_gain_ < settings_.gain || settings_.gain == 0.0f) {
      ramped_gain_ = settings_.gain;
      initialising_ = false;
    }
  }

  const glm::vec3 gravity = half_gravity();

  glm::vec3 half_accelerometer_feedback(0.0f);
  accelerometer_ignored_ = true;
  if (!is_zero(accelerometer)) {
    const glm::vec3 candidate = feedback(glm::normalize(accelerometer), gravity);
    if (accept(acceleration_, candidate)) {
      accelerometer_ignored_ = false;
      half_accelerometer_feedback = candidate;
    }
  }

  glm::vec3 half_magnetometer_feedback(0.0f);
  // A field along gravity tells nothing of the heading.
  if (const glm::vec3 west = glm::cross(gravity, magnetometer); !is_zero(west)) {
    const glm::vec3 candidate = feedback(glm::normalize(west), half_magnetic());
    if (accept(magnetic_, candidate)) {
      half_magnetometer_feedback = candidate;
    }
  }

  // Degrees per second to half radians per second: 90 becomes about 0.785.
  const glm::vec3 half_gyroscope = gyroscope * radians(0.5f);
  const glm::vec3 adjusted =
      half_gyroscope + (half_accelerometer_feedback + half_magnetometer_feedback) * ramped_gain_;
  const glm::vec3 step = adjusted * dt;
  const glm::quat next = quaternion_ + quaternion_ * glm::quat(0, step.x, step.y, step.z);
  quaternion_ = next * (1 / std::sqrt(glm::dot(next, next)));
}

void Fusion::update_no_magnetometer(const glm::vec3& gyroscope, const glm::vec3& accelerometer,
                                    float dt) {
  update(gyroscope, accelerometer, glm::vec3(0.0f), dt);
  // Nothing measures the heading here, so it is held at zero until start-up ends and follows the
  // gyroscope alone afterwards.
  if (initialising_) set_heading(0.0f);
}

void Fusion::set_heading(float heading_radians) {
  const glm::quat& q = quaternion_;
  const float yaw = std::atan2(q.w * q.z + q.x * q.y, 0.5f - q.y * q.y - q.z * q.z);
  const float half = 0.5f * (yaw - heading_radians);
  // Multiplying on the left turns about the earth's vertical axis, which leaves the tilt alone: a
  // yaw of 90 degrees and a wanted heading of 0 give a turn of -90.
  quaternion_ = glm::quat(std::cos(half), 0, 0, -std::sin(half)) * quaternion_;
}

}  // namespace ar_bridge::ahrs
