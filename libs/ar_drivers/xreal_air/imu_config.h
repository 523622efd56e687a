#pragma once

// The IMU biases in the configuration document that XREAL Air and Nreal Light glasses hand out:
// `IMU` → `device_1` → `accel_bias` and `gyro_bias`, three numbers each.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include <spdlog/logger.h>

namespace ar_drivers::xreal_air {

// The longest configuration the drivers collect; glasses announce a few kilobytes.
inline constexpr std::size_t kMaxConfigBytes = std::size_t{1} << 20;

struct ImuBiases {
  std::array<float, 3> accel{};
  std::array<float, 3> gyro{};
  bool operator==(const ImuBiases&) const = default;
};

enum class BiasSection {
  Found,
  NoImu,     // the document has no member `IMU`
  NoDevice,  // `IMU` has no member `device_1`
};

struct ConfigBiases {
  BiasSection section = BiasSection::Found;
  // Zero without the section; an element that is missing or no number counts as 0.0.
  ImuBiases biases;
  bool operator==(const ConfigBiases&) const = default;
};

// None when the text is no JSON document. Of a member given twice, the later one counts.
std::optional<ConfigBiases> read_config_biases(std::string_view document);

// The biases found, logged at debug level; zero without the section, with a warning. Lines
// start with `who`.
ImuBiases biases_to_use(const ConfigBiases& config, spdlog::logger& log, std::string_view who);

}  // namespace ar_drivers::xreal_air
