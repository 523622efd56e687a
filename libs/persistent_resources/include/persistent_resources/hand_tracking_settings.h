#pragma once

// Camera hand tracking and its gestures, kept in "hand_tracking_settings". Every member has a
// default, so an empty document reads as the default record.

#include <cstdint>

#include "json/json.h"

namespace persistent_resources {

struct HandTrackingSettings {
  bool enabled = true;
  double detector_conf = 0.65;       // palm detector confidence
  double min_landmark_score = 0.65;  // hand-landmark score
  float brightness_scale = 1.0f;     // of the camera image given to hand detection
  float brightness_bias = 0.0f;
  std::uint64_t max_detections = 2;  // hands tracked at once
  bool thumbs_up_recenter_enabled = true;
  bool pinch_click_enabled = true;
  bool victory_scroll_enabled = true;
  float victory_scroll_sensitivity = 1.0f;
  bool pointer_hover_enabled = true;
  friend bool operator==(const HandTrackingSettings&, const HandTrackingSettings&) = default;
};

}  // namespace persistent_resources

template <>
struct json::Describe<persistent_resources::HandTrackingSettings> {
  using T = persistent_resources::HandTrackingSettings;
  static constexpr std::string_view name = "HandTrackingSettings";
  static constexpr auto fields =
      std::tuple{json::field("enabled", &T::enabled, true),
                 json::field("detector_conf", &T::detector_conf, 0.65),
                 json::field("min_landmark_score", &T::min_landmark_score, 0.65),
                 json::field("brightness_scale", &T::brightness_scale, 1.0f),
                 json::field("brightness_bias", &T::brightness_bias, 0.0f),
                 json::field("max_detections", &T::max_detections, std::uint64_t{2}),
                 json::field("thumbs_up_recenter_enabled", &T::thumbs_up_recenter_enabled, true),
                 json::field("pinch_click_enabled", &T::pinch_click_enabled, true),
                 json::field("victory_scroll_enabled", &T::victory_scroll_enabled, true),
                 json::field("victory_scroll_sensitivity", &T::victory_scroll_sensitivity, 1.0f),
                 json::field("pointer_hover_enabled", &T::pointer_hover_enabled, true)};
};
