/*
 * Tracks an orientation quaternion from gyroscope, accelerometer and optional magnetometer
 * samples. An update works out from the current quaternion where the reference directions should
 * appear to the sensor, turns the mismatch with the measured ones into a correction, scales it by
 * the gain, adds it to the gyroscope rate and integrates over dt. After a reset the gain ramps
 * down from a high value and no measurement is rejected for its angle; later, large mismatches are
 * ignored until a counter lets them back in. All state sits in Ahrs, so samples must arrive in
 * time order.
 */
#pragma once

// The benchmark's comparison baseline: the revised Fusion AHRS update written out as its
// published formulation states it (plain float structs, small inline helpers, normalisation by
// 1 / sqrt), with no code of ours in it. Only the parts the benchmark drives are here: the update
// with and without magnetometer in the north-east-down convention the engine uses.

#include <cfloat>
#include <cmath>

namespace fusion_reference {

struct Vector {
  float x, y, z;
};

struct Quaternion {
  float w, x, y, z;
};

struct Settings {
  float gain;
  float gyroscope_range;         // degrees per second
  float acceleration_rejection;  // degrees
  float magnetic_rejection;      // degrees
  int recovery_trigger_period;   // samples
};

inline constexpr float kPi = 3.14159265358979323846f;

inline float degrees_to_radians(float degrees) {
  return degrees * (kPi / 180.0f);
}
inline bool is_zero(Vector v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
inline Vector add(Vector a, Vector b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector scale(Vector v, float s) {
  return {v.x * s, v.y * s, v.z * s};
}
inline float dot(Vector a, Vector b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector cross(Vector a, Vector b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vector normalise(Vector v) {
  // The length must not be zero: the factor would be infinite and the components NaN. The update
  // keeps a zero accelerometer away from here with is_zero.
  return scale(v, 1.0f / std::sqrt(dot(v, v)));
}
inline Quaternion add(Quaternion a, Quaternion b) {
  return {a.w + b.w, a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Quaternion multiply(Quaternion a, Quaternion b) {
  return {
      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}
// q times the pure quaternion (0, v).
inline Quaternion multiply_vector(Quaternion q, Vector v) {
  // This is multiply() with b.w = 0, so the products with b.w drop out.
  return {-q.x * v.x - q.y * v.y - q.z * v.z, q.w * v.x + q.y * v.z - q.z * v.y,
          q.w * v.y - q.x * v.z + q.z * v.x, q.w * v.z + q.x * v.y - q.y * v.x};
}
inline Quaternion normalise(Quaternion q) {
  const float s = 1.0f / std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  return {q.w * s, q.x * s, q.y * s, q.z * s};
}
inline int clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

class Ahrs {
 public:
  explicit Ahrs(const Settings& s) {
    gain_ = s.gain;
    // Zero switches the range check off, as no finite rate exceeds FLT_MAX. Otherwise the limit
    // sits 2% below the range: 2000 gives 1960 degrees per second.
    gyroscope_range_ = s.gyroscope_range == 0.0f ? FLT_MAX : 0.98f * s.gyroscope_range;
    acceleration_rejection_ = rejection(s.acceleration_rejection);
    magnetic_rejection_ = rejection(s.magnetic_rejection);
    recovery_trigger_period_ = s.recovery_trigger_period;
    // Must follow the two assignments above, which it overrides. FLT_MAX as the limit means that
    // no mismatch is rejected.
    if (gain_ == 0.0f || recovery_trigger_period_ == 0) {
      acceleration_rejection_ = FLT_MAX;
      magnetic_rejection_ = FLT_MAX;
    }
    // Gain lost per second, not per sample: a gain of 0.5 gives (10 - 0.5) / 3 = 3.17, so the ramp
    // lasts about 3 s at any sample rate. The reset comes last because it reads the recovery
    // period.
    ramped_gain_step_ = (kInitialGain - gain_) / kInitialisationPeriod;
    reset();
  }

  void reset() {
    q_ = {1.0f, 0.0f, 0.0f, 0.0f};
    initialising_ = true;
    ramped_gain_ = kInitialGain;
    acceleration_trigger_ = 0;
    acceleration_timeout_ = recovery_trigger_period_;
    magnetic_trigger_ = 0;
    magnetic_timeout_ = recovery_trigger_period_;
  }

  void update(Vector gyroscope, Vector accelerometer, Vector magnetometer, float dt) {
    if (std::fabs(gyroscope.x) > gyroscope_range_ || std::fabs(gyroscope.y) > gyroscope_range_ ||
        std::fabs(gyroscope.z) > gyroscope_range_) {
      // An overrange rate restarts the ramp and the counters, but the orientation is carried over,
      // as reset() alone would make it jump to the identity.
      const Quaternion kept = q_;
      reset();
      q_ = kept;
    }
    if (initialising_) {
      ramped_gain_ -= ramped_gain_step_ * dt;
      // The ramp ends on the first step below the target, after about 300 samples of 0.01 s for a
      // gain of 0.5. A zero gain ends it at once, which leaves pure gyroscope integration.
      if (ramped_gain_ < gain_ || gain_ == 0.0f) {
        ramped_gain_ = gain_;
        initialising_ = false;
      }
    }

    // The earth's z axis in sensor axes, negated and at half length: the identity gives (0, 0,
    // -0.5). Half length suits the half angles that the integration below works with.
    const Vector half_gravity = {q_.w * q_.y - q_.x * q_.z, -1.0f * (q_.y * q_.z + q_.w * q_.x),
                                 0.5f - q_.w * q_.w - q_.z * q_.z};

    Vector half_accelerometer_feedback = {0.0f, 0.0f, 0.0f};
    // Set before the test, so a zero accelerometer counts as ignored and leaves the trigger and
    // timeout as they were.
    accelerometer_ignored_ = true;
    if (!is_zero(accelerometer)) {
      const Vector candidate = feedback(normalise(accelerometer), half_gravity);
      if (initialising_ || dot(candidate, candidate) <= acceleration_rejection_) {
        accelerometer_ignored_ = false;
        acceleration_trigger_ -= 9;
      } else {
        acceleration_trigger_ += 1;
      }
      // With a period of 100, rejected samples raise the trigger to 101, which passes the timeout.
      // The timeout then drops to 0, so even mismatched samples are used until samples within the
      // limit, at 9 each, bring the trigger from 100 down to 0, which takes 12 of them.
      if (acceleration_trigger_ > acceleration_timeout_) {
        acceleration_timeout_ = 0;
        accelerometer_ignored_ = false;
      } else {
        acceleration_timeout_ = recovery_trigger_period_;
      }
      acceleration_trigger_ = clamp(acceleration_trigger_, 0, recovery_trigger_period_);
      if (!accelerometer_ignored_) half_accelerometer_feedback = candidate;
    }

    Vector half_magnetometer_feedback = {0.0f, 0.0f, 0.0f};
    if (!is_zero(magnetometer)) {
      const Vector half_magnetic = {-1.0f * (q_.x * q_.y + q_.w * q_.z),
                                    0.5f - q_.w * q_.w - q_.y * q_.y, q_.w * q_.x - q_.y * q_.z};
      // The cross product with gravity drops the vertical part of the field, so the dip does not
      // matter and only the heading is corrected.
      const Vector candidate =
          feedback(normalise(cross(half_gravity, magnetometer)), half_magnetic);
      bool ignored = true;
      if (initialising_ || dot(candidate, candidate) <= magnetic_rejection_) {
        ignored = false;
        magnetic_trigger_ -= 9;
      } else {
        magnetic_trigger_ += 1;
      }
      if (magnetic_trigger_ > magnetic_timeout_) {
        magnetic_timeout_ = 0;
        ignored = false;
      } else {
        magnetic_timeout_ = recovery_trigger_period_;
      }
      magnetic_trigger_ = clamp(magnetic_trigger_, 0, recovery_trigger_period_);
      if (!ignored) half_magnetometer_feedback = candidate;
    }

    const Vector half_gyroscope = scale(gyroscope, degrees_to_radians(0.5f));
    const Vector adjusted =
        add(half_gyroscope,
            scale(add(half_accelerometer_feedback, half_magnetometer_feedback), ramped_gain_));
    // First-order integration of dq/dt = q * (0, rate / 2), which is why the rates above are
    // halved. The sum is no longer of unit length, so it must be normalised each time.
    q_ = normalise(add(q_, multiply_vector(q_, scale(adjusted, dt))));
  }

  void update_no_magnetometer(Vector gyroscope, Vector accelerometer, float dt) {
    update(gyroscope, accelerometer, {0.0f, 0.0f, 0.0f}, dt);
    // Without a magnetometer nothing measures the heading, so it is held at zero during the ramp
    // and drifts with the gyroscope afterwards.
    if (initialising_) set_heading(0.0f);
  }

  const Quaternion& quaternion() const { return q_; }

 private:
  static constexpr float kInitialGain = 10.0f;
  static constexpr float kInitialisationPeriod = 3.0f;

  static float rejection(float degrees) {
    if (degrees == 0.0f) return FLT_MAX;
    // Feedback is a cross product of a unit and a half-length vector, so its length is 0.5 *
    // sin(angle). Keeping the square lets the update compare without a root: 10 degrees gives
    // 0.0868 squared, about 0.0075.
    const float half_sine = 0.5f * std::sin(degrees_to_radians(degrees));
    return half_sine * half_sine;
  }

  static Vector feedback(Vector sensor, Vector reference) {
    // Past 90 degrees the cross product shrinks again although the error grows, so it is stretched
    // to length 1 to keep the pull strong.
    if (dot(sensor, reference) < 0.0f) return normalise(cross(sensor, reference));
    return cross(sensor, reference);
  }

  void set_heading(float heading_degrees) {
    const float yaw = std::atan2(q_.w * q_.z + q_.x * q_.y, 0.5f - q_.y * q_.y - q_.z * q_.z);
    const float half = 0.5f * (yaw - degrees_to_radians(heading_degrees));
    // Multiplying from the left turns about the earth's vertical axis, so the tilt stays as it
    // was. A yaw of 30 degrees with heading 0 gives a half angle of 15 and a turn of -30.
    q_ = multiply({std::cos(half), 0.0f, 0.0f, -1.0f * std::sin(half)}, q_);
  }

  float gain_;
  float gyroscope_range_;
  float acceleration_rejection_;
  float magnetic_rejection_;
  int recovery_trigger_period_;
  float ramped_gain_step_;
  Quaternion q_;
  bool initialising_;
  float ramped_gain_;
  bool accelerometer_ignored_;
  int acceleration_trigger_;
  int acceleration_timeout_;
  int magnetic_trigger_;
  int magnetic_timeout_;
};

}  // namespace fusion_reference
