#pragma once

// A pair of Nreal Light glasses on the scripted HID back end: an MCU device that answers the
// text frames (display mode, serial number, start-up) and an IMU device that hands out a
// configuration blob and streams the samples and reports a test pushes.

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "ar_drivers_testing/simulated_hid.h"
#include "nreal_light/protocol.h"
#include "xreal_air/tests/raw_sample.h"

namespace ar_drivers::nreal_light::testing {

using ar_drivers::testing::Report;
using ar_drivers::testing::SimulatedDevice;
using ar_drivers::testing::SimulatedHid;

using xreal_air::testing::RawAxes;
using xreal_air::testing::RawSample;

// The 128-byte sample report of the IMU device.
Report sample_report(const RawSample& sample);
// A frame as the MCU sends it.
Report frame(std::uint8_t category, std::uint8_t command, std::string_view data);
// A binary blob around the document, as the IMU device hands out its configuration.
std::vector<std::uint8_t> config_blob(std::string_view document);

struct GlassesScript {
  std::vector<std::uint8_t> config = config_blob(
      R"({"IMU":{"device_1":{"accel_bias":[0.5,1.5,2.5],"gyro_bias":[0.25,0.5,0.75]}}})");
  std::size_t config_piece = 61;
  bool endless_config = false;  // pieces for ever
  std::string serial = "NL-0042";
  std::uint8_t display_code = '1';
  bool accepts_modes = true;
};

class NrealLightSimulator {
 public:
  explicit NrealLightSimulator(SimulatedHid& hid, GlassesScript script = {});

  SimulatedDevice& mcu() { return mcu_; }
  SimulatedDevice& imu() { return imu_; }
  void push_sample(const RawSample& sample) { imu_.push_report(sample_report(sample)); }
  // Reports the MCU sends ahead of its next reply.
  void send_before_next_reply(std::vector<Report> reports);

  std::vector<NrealPacket> mcu_commands() const;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> imu_commands() const;  // id, argument
  bool streaming() const;
  std::uint8_t display_code() const;

 private:
  std::vector<Report> answer_mcu(std::span<const std::uint8_t> written);
  std::vector<Report> answer_imu(std::span<const std::uint8_t> written);

  const GlassesScript script_;
  SimulatedDevice& mcu_;
  SimulatedDevice& imu_;
  mutable std::mutex mutex_;
  std::vector<NrealPacket> mcu_commands_;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> imu_commands_;
  std::vector<Report> before_reply_;
  std::size_t config_sent_ = 0;
  bool streaming_ = false;
  std::uint8_t display_code_;
};

}  // namespace ar_drivers::nreal_light::testing
