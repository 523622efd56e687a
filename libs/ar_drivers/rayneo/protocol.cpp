/*
 * Translates between the glasses' raw bytes and the driver's values, without state or I/O.
 * decode_report() sorts an input report by its first two bytes into a sample, an event or an
 * information record. imu_event() then brings a sample into the system's axes, while the record
 * readers pick their fields from fixed offsets. Those offsets need no checks because a record has
 * exactly kReportSize bytes.
 */
#include "rayneo/protocol.h"

#include <algorithm>

#include "ar_drivers/little_endian.h"
#include "ar_drivers/text.h"

namespace ar_drivers::rayneo {
namespace {

constexpr std::uint8_t kReportMarker = 0x99;
constexpr std::uint8_t kCommandMarker = 0x66;
constexpr float kRadiansPerDegree = 0.017453292f;

namespace kind {
constexpr std::uint8_t kImu = 0x65;
constexpr std::uint8_t kProximityFar = 0x41;
constexpr std::uint8_t kProximityNear = 0x42;
constexpr std::uint8_t kEventOrInformation = 0xC8;
}  // namespace kind

// Values of byte 8 that make a 0xC8 report an event; with another value there the report is an
// information record.
constexpr std::uint8_t kEventMarkers[] = {0x01, 0x02, 0x09, 0x41, 0x42, 0x49, 0x51, 0x52, 0x59};

constexpr std::size_t kSerialOffset = 9, kSerialSize = 12;
constexpr std::size_t kStereoFlagOffset = 43;
constexpr std::size_t kModelOffset = 21;

// Several codes may share a model, such as 0x22 and 0x23 for AirPlus.
constexpr std::pair<std::uint8_t, RayNeoModel> kModelCodes[] = {
    {0x21, RayNeoModel::Air1s},    {0x22, RayNeoModel::AirPlus},  {0x23, RayNeoModel::AirPlus},
    {0x24, RayNeoModel::Aries1_8}, {0x29, RayNeoModel::AriesLX},  {0x30, RayNeoModel::Air2},
    {0x31, RayNeoModel::Air2s},    {0x34, RayNeoModel::Air3sPro}, {0x38, RayNeoModel::Air3sPro},
    {0x35, RayNeoModel::Air3s},    {0x36, RayNeoModel::Air3},     {0x37, RayNeoModel::Air3Pro},
    {0x39, RayNeoModel::Air4},     {0x3A, RayNeoModel::Air4Pro},  {0x40, RayNeoModel::GT},
    {0x41, RayNeoModel::GTMax}};

// Used until a record names the model; 0x1BBB alone does not tell which one it is.
constexpr std::pair<std::uint16_t, RayNeoModel> kVendorModels[] = {{0x1BBB, RayNeoModel::Unknown},
                                                                   {0x3941, RayNeoModel::GT}};

// Takes byte 4 of an event report, not the marker in byte 8. Two codes, 0x49 and 0x59, give the
// same key 0.
std::optional<DeviceEvent> device_event(std::uint8_t code) {
  switch (code) {
    case 0x49:
    case 0x59:
      return glasses_event::Key{0};
    case 0x51:
      return glasses_event::Key{1};
    case 0x52:
      return glasses_event::Key{2};
    case 0x09:
      return glasses_event::Key{3};
    case 0x41:
      return glasses_event::ProximityFar{};
    case 0x42:
      return glasses_event::ProximityNear{};
    default:
      return std::nullopt;
  }
}

// The unsigned parameter matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and
// count as blanks.
bool is_blank_or_control(unsigned char c) {
  return c <= 0x20 || c == 0x7F;
}

}  // namespace

Command command(std::uint8_t code, std::uint8_t argument) {
  return {0x00, kCommandMarker, code, argument};
}

std::optional<InputReport> decode_report(std::span<const std::uint8_t> bytes) {
  // This length check covers every later access; the furthest float starts at 52 and ends before
  // byte 56 of 64.
  if (bytes.size() < kReportSize || bytes[0] != kReportMarker) return std::nullopt;
  switch (bytes[1]) {
    case kind::kImu:
      return ImuReport{{little_endian_at<float>(bytes, 4), little_endian_at<float>(bytes, 8),
                        little_endian_at<float>(bytes, 12)},
                       {little_endian_at<float>(bytes, 16), little_endian_at<float>(bytes, 20),
                        little_endian_at<float>(bytes, 24)},
                       {little_endian_at<float>(bytes, 32), little_endian_at<float>(bytes, 36),
                        little_endian_at<float>(bytes, 52)}};
    case kind::kProximityFar:
      return DeviceEvent(glasses_event::ProximityFar{});
    case kind::kProximityNear:
      return DeviceEvent(glasses_event::ProximityNear{});
    case kind::kEventOrInformation:
      if (std::ranges::find(kEventMarkers, bytes[8]) != std::end(kEventMarkers)) {
        auto event = device_event(bytes[4]);
        // An event marker with an unknown code is dropped, not taken for an information record.
        if (!event) return std::nullopt;
        return std::move(*event);
      } else {
        InformationRecord record{};
        std::copy_n(bytes.begin(), kReportSize, record.begin());
        return record;
      }
    default:
      return std::nullopt;
  }
}

glasses_event::ImuWithMagnetometer imu_event(const ImuReport& report, RayNeoModel model,
                                             std::uint64_t timestamp_us) {
  const auto& a = report.accelerometer;
  const auto& m = report.magnetometer;
  std::array<float, 3> g = report.gyroscope;
  // Only the gyroscope is scaled: 180 degrees per second become about 3.1416 radians per second.
  for (float& rate : g)
    rate *= kRadiansPerDegree;
  ImuSample sample{.timestamp_us = timestamp_us};
  // A reading of (1, 2, 3) becomes (2, 3, 1) on the GT MAX and (-1, 3, 2) on the others. All three
  // sensors must use the same mapping to stay in one frame.
  if (model == RayNeoModel::GTMax) {
    sample.accelerometer = {a[1], a[2], a[0]};
    sample.gyroscope = {g[1], g[2], g[0]};
    sample.magnetometer = {m[1], m[2], m[0]};
  } else {
    sample.accelerometer = {-a[0], a[2], a[1]};
    sample.gyroscope = {-g[0], g[2], g[1]};
    sample.magnetometer = {-m[0], m[2], m[1]};
  }
  return {sample};
}

std::string serial_number(const InformationRecord& record) {
  const std::string text = utf8_lossy(std::span(record).subspan(kSerialOffset, kSerialSize));
  const auto begin = std::ranges::find_if_not(text, is_blank_or_control);
  // The backward search stops at begin, so an all-blank text gives an empty range and then "-".
  // The bytes "  GTM-0042" followed by two zeros give "GTM-0042".
  const auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin),
                                    is_blank_or_control)
                       .base();
  std::string kept(begin, end);
  if (kept.empty()) return "-";
  return kept;
}

bool is_stereo(const InformationRecord& record) {
  return record[kStereoFlagOffset] != 0;
}

std::optional<RayNeoModel> model_from_information(const InformationRecord& record) {
  for (const auto& [code, model] : kModelCodes) {
    if (record[kModelOffset] == code) return model;
  }
  return std::nullopt;
}

std::vector<std::pair<DeviceInfo, RayNeoModel>> list_rayneo_candidates(
    std::span<const DeviceInfo> devices) {
  std::vector<std::pair<DeviceInfo, RayNeoModel>> candidates;
  for (const DeviceInfo& info : devices) {
    if (info.product_id != kProductId) continue;
    // The vendor ids differ, so a device is added at most once; one with another vendor id is left
    // out.
    for (const auto& [vendor, model] : kVendorModels) {
      if (info.vendor_id == vendor) candidates.emplace_back(info, model);
    }
  }
  return candidates;
}

}  // namespace ar_drivers::rayneo
