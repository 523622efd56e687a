#pragma once

// RayNeo glasses' HID link as bytes and values: the four-byte commands, the 64-byte input
// reports (IMU samples, button and proximity events, the device-information record) and what
// the information record tells: serial number, 3D flag and model. No I/O.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ar_drivers/device_info.h"
#include "ar_drivers/glasses_event.h"
#include "rayneo/model.h"

namespace ar_drivers::rayneo {

inline constexpr std::uint16_t kProductId = 0xAF50;
inline constexpr std::size_t kReportSize = 64;

// Report number 0, the command marker 0x66, the command and its argument.
using Command = std::array<std::uint8_t, 4>;
Command command(std::uint8_t code, std::uint8_t argument = 0);

namespace command_code {
inline constexpr std::uint8_t kQuery = 0x00;  // before the information record is consulted
inline constexpr std::uint8_t kStart = 0x01;
inline constexpr std::uint8_t kRelease = 0x02;
inline constexpr std::uint8_t kStereo = 0x06;  // display mode 3D
inline constexpr std::uint8_t kNormal = 0x07;  // display mode 2D
}  // namespace command_code

// An IMU report's values in the glasses' own order and units (gyroscope in degrees per second).
struct ImuReport {
  std::array<float, 3> accelerometer{};  // f4, f8, f12
  std::array<float, 3> gyroscope{};      // f16, f20, f24
  std::array<float, 3> magnetometer{};   // f32, f36, f52
  bool operator==(const ImuReport&) const = default;
};

// The whole report, kept as it came.
using InformationRecord = std::array<std::uint8_t, kReportSize>;

// A Key, ProximityFar or ProximityNear event.
using DeviceEvent = GlassesEvent;

using InputReport = std::variant<ImuReport, DeviceEvent, InformationRecord>;

// None for what the driver ignores: short reports, reports not starting 0x99, unknown kinds and
// event codes.
std::optional<InputReport> decode_report(std::span<const std::uint8_t> bytes);

// The system's axes and radians; the GT MAX is mounted differently from every other model.
glasses_event::ImuWithMagnetometer imu_event(const ImuReport& report, RayNeoModel model,
                                             std::uint64_t timestamp_us);

// The 12 serial bytes as text without surrounding blanks and control characters; "-" when
// nothing is left.
std::string serial_number(const InformationRecord& record);
bool is_stereo(const InformationRecord& record);
// The model the record names (byte 21), none for a byte outside the model table.
std::optional<RayNeoModel> model_from_information(const InformationRecord& record);

// Every listed interface of RayNeo glasses, in list order, with the model its vendor id means
// (Unknown for 0x1BBB, GT for 0x3941).
std::vector<std::pair<DeviceInfo, RayNeoModel>> list_rayneo_candidates(
    std::span<const DeviceInfo> devices);

}  // namespace ar_drivers::rayneo
