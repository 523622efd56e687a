#pragma once

// The revised AHRS of the Fusion family (single precision): a complementary filter whose gain
// ramps down from 10 over the first 3 s, which ignores the accelerometer (or the magnetometer)
// while its error exceeds a rejection angle, recovers it after a trigger period of rejected
// samples, and restarts its ramp when the gyroscope exceeds its range.

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace ar_bridge::ahrs {

enum class EarthConvention { Nwu, Enu, Ned };

struct FusionSettings {
  EarthConvention convention = EarthConvention::Nwu;
  float gain = 0.5f;
  float gyroscope_range = 0.0f;               // degrees per second; 0 disables the check
  float acceleration_rejection = 90.0f;       // degrees; 0 disables rejection
  float magnetic_rejection = 90.0f;           // degrees; 0 disables rejection
  std::uint32_t recovery_trigger_period = 0;  // samples; 0 disables rejection
};

class Fusion {
 public:
  explicit Fusion(const FusionSettings& settings);

  // Gyroscope in degrees per second, accelerometer in g, magnetometer in any unit; a zero
  // accelerometer or magnetometer is not used. dt in seconds.
  void update(const glm::vec3& gyroscope, const glm::vec3& accelerometer,
              const glm::vec3& magnetometer, float dt);
  // Without magnetometer: the heading is held at zero while the gain ramps down.
  void update_no_magnetometer(const glm::vec3& gyroscope, const glm::vec3& accelerometer, float dt);
  void reset();

  const glm::quat& quaternion() const { return quaternion_; }
  bool initialising() const { return initialising_; }
  bool accelerometer_ignored() const { return accelerometer_ignored_; }

 private:
  // One sensor's rejection and recovery bookkeeping.
  struct Rejection {
    float threshold = 0;  // squared half-error beyond which the sensor is ignored
    int trigger = 0;
    int timeout = 0;
  };

  bool accept(Rejection& rejection, const glm::vec3& half_feedback) const;
  glm::vec3 half_gravity() const;
  glm::vec3 half_magnetic() const;
  void set_heading(float heading_radians);

  FusionSettings settings_;
  float gyroscope_limit_;
  float ramp_step_;
  glm::quat quaternion_{1, 0, 0, 0};
  bool initialising_ = true;
  float ramped_gain_ = 0;
  bool accelerometer_ignored_ = false;
  Rejection acceleration_;
  Rejection magnetic_;
};

}  // namespace ar_bridge::ahrs
