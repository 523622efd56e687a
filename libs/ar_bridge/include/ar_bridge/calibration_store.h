#pragma once

// The per-glasses IMU calibration: its record, its file "calibration_data_<key>.json" in the
// storage folder, and the opening sequence that moves a calibration stored under the glasses' bare
// name over to the name with the serial number.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "common_kvo/glm_json.h"
#include "json/json.h"
#include "persistent_resources/persistent.h"

namespace ar_bridge {

struct CalibrationData {
  glm::vec3 gyro_bias{0.0f};   // radians per second, subtracted from every gyroscope sample
  glm::vec3 accel_bias{0.0f};  // stored and reported, not applied
  glm::vec3 mag_bias{0.0f};    // stored, not applied
  glm::quat quat_bias{1, 0, 0, 0};

  bool operator==(const CalibrationData&) const = default;
};

using CalibrationStore = persistent_resources::Persistent<CalibrationData>;

// True when the gyroscope or accelerometer bias is not zero or the orientation bias is not the
// identity; the magnetometer bias does not count.
bool is_calibrated(const CalibrationData& value);

// The store "<name>.json" in the folder. A file that does not decode is deleted and the default
// written; a file that cannot be read (a folder in its place, no access) is kept. Where no store
// can be had (nullopt) the failure is logged.
std::optional<CalibrationStore> load_calibration_store(const std::filesystem::path& storage_dir,
                                                       std::string_view name);

// What the fusion works with: the calibration in memory and, when the folder can be written, its
// store. Without a store the calibration lives for this run only.
struct OpenedCalibration {
  std::optional<CalibrationStore> store;
  CalibrationData value;
};

// The store under the key of `glasses_id`. When it holds no calibration and an older name is given
// whose key differs, a calibration found under the older key is copied into it and saved.
OpenedCalibration open_calibration(const std::filesystem::path& storage_dir,
                                   std::string_view glasses_id,
                                   const std::optional<std::string>& older_name);

}  // namespace ar_bridge

template <>
struct json::Describe<ar_bridge::CalibrationData> {
  using T = ar_bridge::CalibrationData;
  static constexpr std::string_view name = "CalibrationData";
  static constexpr auto fields =
      std::tuple{json::field("gyro_bias", &T::gyro_bias), json::field("accel_bias", &T::accel_bias),
                 json::field("mag_bias", &T::mag_bias), json::field("quat_bias", &T::quat_bias)};
};
