#pragma once

// The head-tracking state kept per pair of glasses, and the glasses-settings update exchanged
// with the UI host.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ar_driver_utils/euler_yxz.h"
#include "json/json.h"

namespace common_kvo {

// (output axis, source axis); only "yaw", "pitch" and "roll" mean anything.
using AxisPair = std::pair<std::string, std::string>;

// ("yaw", "yaw"), ("pitch", "pitch"), ("roll", "roll").
std::vector<AxisPair> default_axis_pairs();

// Defaults are those of a newly connected pair of glasses; set `name` to the glasses' name.
struct GlassStatePersistent {
  std::string name;
  bool pause_3dof = false;
  float yaw_sensitivity = 1.0f;
  bool invert_yaw = false;
  float pitch_sensitivity = 1.0f;
  bool invert_pitch = false;
  float roll_sensitivity = 1.0f;
  bool invert_roll = false;
  float glasses_sensitivity = 1.0f;
  float six_dof_sensitivity = 5.0f;
  bool pause_6dof = false;
  bool auto_electrochromic_film = false;
  std::vector<AxisPair> axis_pairs = default_axis_pairs();
  friend bool operator==(const GlassStatePersistent&, const GlassStatePersistent&) = default;
};

struct GlassesSettingsUpdate {
  std::optional<float> camera_fov;  // degrees
  std::optional<GlassStatePersistent> glass_state;
  friend bool operator==(const GlassesSettingsUpdate&, const GlassesSettingsUpdate&) = default;
};

// An empty list becomes the default pairs; any other list stays.
void ensure_default_axis_pairs(GlassStatePersistent& state);

// Every member but `name` back to its default.
void reset_glass_state_keep_name(GlassStatePersistent& state);

// Each output axis takes the input of the source axis its first pair names (itself without a
// pair), times its own sensitivity, negated when its own invert flag is set.
ar_driver_utils::YawPitchRoll axis_sensitivity_by_pairs(const GlassStatePersistent& state,
                                                        const ar_driver_utils::YawPitchRoll& input);

}  // namespace common_kvo

template <>
struct json::Describe<common_kvo::GlassStatePersistent> {
  using T = common_kvo::GlassStatePersistent;
  static constexpr std::string_view name = "GlassStatePersistent";
  static constexpr auto fields =
      std::tuple{json::field("name", &T::name, [] { return std::string(); }),
                 json::field("pause_3dof", &T::pause_3dof),
                 json::field("yaw_sensitivity", &T::yaw_sensitivity),
                 json::field("invert_yaw", &T::invert_yaw),
                 json::field("pitch_sensitivity", &T::pitch_sensitivity),
                 json::field("invert_pitch", &T::invert_pitch),
                 json::field("roll_sensitivity", &T::roll_sensitivity),
                 json::field("invert_roll", &T::invert_roll),
                 json::field("glasses_sensitivity", &T::glasses_sensitivity),
                 json::field("six_dof_sensitivity", &T::six_dof_sensitivity),
                 json::field("pause_6dof", &T::pause_6dof),
                 json::field("auto_electrochromic_film", &T::auto_electrochromic_film, false),
                 json::field("axis_pairs", &T::axis_pairs, common_kvo::default_axis_pairs)};
};

template <>
struct json::Describe<common_kvo::GlassesSettingsUpdate> {
  using T = common_kvo::GlassesSettingsUpdate;
  static constexpr std::string_view name = "GlassesSettingsUpdate";
  static constexpr auto fields = std::tuple{json::field("camera_fov", &T::camera_fov),
                                            json::field("glass_state", &T::glass_state)};
};
