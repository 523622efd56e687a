#pragma once

// What a glasses driver's read gives: IMU samples, device orientations, buttons, proximity, light.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace ar_drivers {

struct Vec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vec3&) const = default;
};

struct Quat {
  float w = 1, x = 0, y = 0, z = 0;
  bool operator==(const Quat&) const = default;
};

struct ImuSample {
  Vec3 magnetometer;  // meaningful only in ImuWithMagnetometer
  std::optional<Vec3> position;
  std::uint64_t timestamp_us = 0;
  Vec3 accelerometer;
  Vec3 gyroscope;  // radians per second
  bool operator==(const ImuSample&) const = default;
};

namespace glasses_event {

struct Imu {
  ImuSample sample;
  bool operator==(const Imu&) const = default;
};
struct ImuWithMagnetometer {
  ImuSample sample;
  bool operator==(const ImuWithMagnetometer&) const = default;
};
// An orientation the device computed itself.
struct Orientation {
  std::optional<Vec3> position;
  Quat orientation;
  bool operator==(const Orientation&) const = default;
};
// Radians, applied in the order Y, X, Z.
struct EulerAngles {
  float yaw = 0, pitch = 0, roll = 0;
  bool operator==(const EulerAngles&) const = default;
};
// The index of the button pressed; the numbering is the driver's.
struct Key {
  std::uint8_t key = 0;
  bool operator==(const Key&) const = default;
};
struct ProximityNear {
  bool operator==(const ProximityNear&) const = default;
};
struct ProximityFar {
  bool operator==(const ProximityFar&) const = default;
};
struct AmbientLight {
  std::uint16_t level = 0;
  bool operator==(const AmbientLight&) const = default;
};
struct Signal {
  bool operator==(const Signal&) const = default;
};
struct VitureStatistics {
  bool flag = false;
  std::optional<std::string> text;
  bool operator==(const VitureStatistics&) const = default;
};

}  // namespace glasses_event

using GlassesEvent =
    std::variant<glasses_event::Imu, glasses_event::ImuWithMagnetometer, glasses_event::Orientation,
                 glasses_event::EulerAngles, glasses_event::Key, glasses_event::ProximityNear,
                 glasses_event::ProximityFar, glasses_event::AmbientLight, glasses_event::Signal,
                 glasses_event::VitureStatistics>;

}  // namespace ar_drivers
