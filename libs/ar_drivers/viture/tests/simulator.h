#pragma once

// VITURE glasses on the scripted HID back end, in both hardware forms: the interface pair (a
// control interface that answers framed commands, a sensor interface that streams the IMU
// packets a test pushes) and the single interface of the Pro 2 (short packets both ways, with
// its serial number). Each keeps whether its head-tracking stream is on.

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ar_drivers_testing/simulated_hid.h"
#include "viture/protocol.h"

namespace ar_drivers::viture::testing {

using ar_drivers::testing::Report;
using ar_drivers::testing::SimulatedDevice;
using ar_drivers::testing::SimulatedHid;

// Big-endian f32 values, as the interface pair's IMU payloads carry them.
std::vector<std::uint8_t> be_floats(std::initializer_list<float> values);
// Packets as the glasses send them: the written layout without the report number.
Report framed_packet(std::uint16_t command, std::span<const std::uint8_t> payload);
Report short_packet(std::uint16_t message, std::span<const std::uint8_t> payload);
// A 0x7308 report of (w, x, y, z).
Report orientation_report(const Quat& orientation);

struct Command {
  std::uint16_t id = 0;
  std::vector<std::uint8_t> payload;
  bool operator==(const Command&) const = default;
};

class PairSimulator {
 public:
  explicit PairSimulator(SimulatedHid& hid, std::uint16_t product_id = 0x1011);

  SimulatedDevice& control() { return control_; }
  SimulatedDevice& sensor() { return sensor_; }
  void push_imu_payload(std::span<const std::uint8_t> payload);

  std::vector<Command> commands() const;
  bool streaming() const;

 private:
  SimulatedDevice& control_;
  SimulatedDevice& sensor_;
  mutable std::mutex mutex_;
  std::vector<Command> commands_;
};

class SingleSimulator {
 public:
  // `serial_payload` is what the serial reply carries: byte 0, then the text.
  explicit SingleSimulator(SimulatedHid& hid, std::vector<std::uint8_t> serial_payload,
                           std::uint16_t product_id = kPro2ProductId);
  SingleSimulator(SimulatedHid& hid, const std::string& serial,
                  std::uint16_t product_id = kPro2ProductId);

  SimulatedDevice& device() { return device_; }

  std::vector<Command> commands() const;
  bool streaming() const;

 private:
  SimulatedDevice& device_;
  mutable std::mutex mutex_;
  std::vector<Command> commands_;
};

}  // namespace ar_drivers::viture::testing
