/*
 * Holds the options as plain structs that start from usable defaults, and ties each to its JSON
 * form through a json::Describe specialization. GlassesConfig is the root, with the two device
 * sections nested in it as optionals. A new option needs both a member and an entry in the
 * matching field list.
 */
#pragma once

// Device options for the VITURE drivers, given as the JSON text of `--glasses-config`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "json/json.h"

namespace ar_driver_utils {

struct VitureConfig {
  bool enable_6dof = false;
  bool use_raw_imu_mode = false;
  std::optional<std::string> sdk_path;
  bool enable_stat = false;
  std::optional<std::pair<float, std::int32_t>> camera_manual_exposure;
  friend bool operator==(const VitureConfig&, const VitureConfig&) = default;
};

// An unset option differs from a zero or empty one: a connection_timeout of 0 does not compare
// equal to none.
struct VitureBleConfig {
  std::optional<std::string> ble_target_name;
  std::optional<std::uint64_t> connection_timeout;
  friend bool operator==(const VitureBleConfig&, const VitureBleConfig&) = default;
};

// Equality goes through the nested sections, so a `viture` section holding only defaults is not
// equal to an absent one.
struct GlassesConfig {
  std::optional<VitureConfig> viture;
  std::optional<VitureBleConfig> viture_ble;
  bool enable_camera_callback = false;
  friend bool operator==(const GlassesConfig&, const GlassesConfig&) = default;
};

// Reads the whole text as one GlassesConfig document.
json::Result<GlassesConfig> parse_glasses_config(std::string_view text);

}  // namespace ar_driver_utils

// Specializations must stand outside ar_driver_utils, and be seen before json first uses the type,
// hence their place in this header.
template <>
struct json::Describe<ar_driver_utils::VitureConfig> {
  using T = ar_driver_utils::VitureConfig;
  static constexpr std::string_view name = "VitureConfig";
  static constexpr auto fields =
      std::tuple{json::field("enable_6dof", &T::enable_6dof),
                 json::field("use_raw_imu_mode", &T::use_raw_imu_mode),
                 json::field("sdk_path", &T::sdk_path), json::field("enable_stat", &T::enable_stat),
                 json::field("camera_manual_exposure", &T::camera_manual_exposure)};
};

template <>
struct json::Describe<ar_driver_utils::VitureBleConfig> {
  using T = ar_driver_utils::VitureBleConfig;
  static constexpr std::string_view name = "VitureBleConfig";
  static constexpr auto fields =
      std::tuple{json::field("ble_target_name", &T::ble_target_name),
                 json::field("connection_timeout", &T::connection_timeout)};
};

template <>
struct json::Describe<ar_driver_utils::GlassesConfig> {
  using T = ar_driver_utils::GlassesConfig;
  static constexpr std::string_view name = "GlassesConfig";
  // The strings are the JSON keys, kept apart from the member names: renaming a member leaves the
  // accepted text unchanged, while changing a string breaks existing `--glasses-config` values.
  static constexpr auto fields =
      std::tuple{json::field("viture", &T::viture), json::field("viture_ble", &T::viture_ble),
                 json::field("enable_camera_callback", &T::enable_camera_callback)};
};
