#pragma once

// A pair of XREAL Air glasses on the scripted HID back end: an IMU interface that hands out its
// configuration and streams the samples a test pushes, and (unless left out) an MCU interface
// that keeps a display mode and a serial number and acknowledges the XBX start-up.

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ar_drivers_testing/simulated_hid.h"
#include "xreal_air/protocol.h"
#include "xreal_air/tests/raw_sample.h"

namespace ar_drivers::xreal_air::testing {

using ar_drivers::testing::Report;
using ar_drivers::testing::SimulatedDevice;
using ar_drivers::testing::SimulatedHid;

// The 64-byte sample report of the IMU interface.
Report sample_report(const RawSample& sample);
// A reply as the glasses send it: the command packet's layout without the report number.
Report imu_reply(std::uint8_t command, std::span<const std::uint8_t> payload);
Report mcu_reply(std::uint16_t command, std::span<const std::uint8_t> payload);

struct GlassesScript {
  std::uint16_t product_id = 0x0424;
  bool with_mcu = true;
  std::string config = R"({"IMU":{"device_1":{"accel_bias":[0.5,1.5,2.5],"gyro_bias":[1,2,3]}}})";
  std::size_t config_piece = 50;                  // bytes per configuration piece
  std::optional<std::uint32_t> announced_length;  // in place of the configuration's own
  std::vector<std::uint8_t> serial = {'X', 'R', '0', '1'};
  std::uint8_t display_code = 1;
  bool accepts_modes = true;
};

struct Command {
  std::uint16_t id = 0;
  std::vector<std::uint8_t> payload;
  std::chrono::steady_clock::time_point at;
};

class XrealAirSimulator {
 public:
  XrealAirSimulator(SimulatedHid& hid, GlassesScript script = {});

  SimulatedDevice& imu() { return imu_; }
  SimulatedDevice& mcu() { return *mcu_; }

  void push_sample(const RawSample& sample) { imu_.push_report(sample_report(sample)); }

  // Every command written, in order, with the time it arrived.
  std::vector<Command> imu_commands() const;
  std::vector<Command> mcu_commands() const;
  bool streaming() const;
  std::uint8_t display_code() const;

 private:
  std::vector<Report> answer_imu(std::span<const std::uint8_t> written);
  std::vector<Report> answer_mcu(std::span<const std::uint8_t> written);

  const GlassesScript script_;
  const XrealAirModel model_;
  SimulatedDevice& imu_;
  SimulatedDevice* mcu_ = nullptr;
  mutable std::mutex mutex_;  // the state below; the keep-alive thread writes too
  std::vector<Command> imu_commands_;
  std::vector<Command> mcu_commands_;
  std::size_t config_sent_ = 0;
  bool streaming_ = false;
  std::uint8_t display_code_;
};

}  // namespace ar_drivers::xreal_air::testing
