#pragma once

// Rokid glasses' HID input reports as values: the combined sample (0x11), single sensor
// sub-reports (0x04) that are paired by timestamp, and buttons with proximity (0x02); and the
// decoder that turns them into events, newly pressed keys and proximity changes. No I/O.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>

#include "ar_drivers/glasses_event.h"
#include "rokid/model.h"

namespace ar_drivers::rokid {

inline constexpr std::uint16_t kVendorId = 0x04D2;
inline constexpr std::size_t kReportSize = 64;
using ReportBytes = std::span<const std::uint8_t, kReportSize>;

namespace report_id {
inline constexpr std::uint8_t kButtons = 0x02;
inline constexpr std::uint8_t kSensor = 0x04;
inline constexpr std::uint8_t kCombined = 0x11;
}  // namespace report_id

enum class Sensor : std::uint8_t { Accelerometer = 1, Gyroscope = 2, Magnetometer = 3 };

// The glasses count their timestamps in nanoseconds in both sample reports.
inline constexpr std::uint64_t kTimestampTicksPerMicrosecond = 1000;

// Turns reports into events, keeping what spans reports: sensor sub-reports waiting for their
// partners, the keys held and the proximity state.
class ReportDecoder {
 public:
  // Appends the report's events to `events`, in the order the glasses meant them. Unknown ids
  // and sensors add nothing.
  void decode(ReportBytes report, std::deque<GlassesEvent>& events);

 private:
  struct Slot {
    bool present = false;
    Vec3 value;
    std::uint64_t timestamp = 0;
  };

  void decode_sensor(ReportBytes report, std::deque<GlassesEvent>& events);
  void press_keys(std::uint8_t keys, std::deque<GlassesEvent>& events);
  void sense_proximity(std::uint8_t proximity, std::deque<GlassesEvent>& events);

  std::array<Slot, 3> slots_{};  // accelerometer, gyroscope, magnetometer
  std::uint8_t keys_ = 0;
  bool proximity_ = false;
};

// Rokid Max when the product text holds "Max", else Rokid Air; "Unknown" without a text.
RokidModel model_from_product(const std::optional<std::string>& product);

}  // namespace ar_drivers::rokid
