#pragma once

// The scene camera's head-tracking reference and the connected glasses' setting state; reset to
// its default when glasses connect or disconnect.

#include <cstdint>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace orvale::data {

struct GlassStateRuntime {
  std::optional<glm::vec3> six_dof_position;
  glm::quat recenter_orientation{1, 0, 0, 0};
  glm::quat view_rotation{1, 0, 0, 0};
  glm::quat last_imu_orientation{1, 0, 0, 0};
  std::optional<float> calibration_progress;
  glm::vec3 six_dof_origin{0.0f};
  glm::vec3 six_dof_base_translation{0.0f};
  std::optional<std::uint8_t> film_level_reported;
  std::optional<std::uint8_t> film_level_current;
  std::optional<std::uint8_t> film_level_restore;
  std::optional<std::uint8_t> brightness_reported;
  bool film_supported = false;
  bool film_auto_dimmed = false;
  bool brightness_supported = false;
  bool calibrated = false;
  bool calibrating = false;
  std::uint8_t brightness_level = 0;

  friend bool operator==(const GlassStateRuntime&, const GlassStateRuntime&) = default;
};

}  // namespace orvale::data
