#pragma once

// General engine settings, kept in "app_settings".

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "json/json.h"
#include "persistent_resources/persistent.h"

namespace persistent_resources {

inline constexpr float kDefaultCameraFovAngle = 25.0f;  // degrees

struct AppSettings {
  std::pair<float, float> menu_position{50.0f, 50.0f};  // the menu launcher's place on screen
  float camera_fov_angle = kDefaultCameraFovAngle;
  std::optional<std::string> passthrough_camera_uid;
  // Older settings chose the camera by index; a negative one names none.
  std::optional<std::int32_t> passthrough_camera_id;
  float passthrough_fov_angle = 90.0f;
  bool passthrough_enabled = true;
  bool show_system_info = false;
  bool should_show_recenter_hint = true;
  bool auto_sync_monitors = true;
  friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

// A camera index stored without a camera id is a setting of an older kind: it is removed and the
// file saved. True when it was removed.
bool clear_legacy_passthrough_camera_id(Persistent<AppSettings>& settings);

}  // namespace persistent_resources

template <>
struct json::Describe<persistent_resources::AppSettings> {
  using T = persistent_resources::AppSettings;
  static constexpr std::string_view name = "AppSettings";
  static constexpr auto fields =
      std::tuple{json::field("menu_position", &T::menu_position),
                 json::field("camera_fov_angle", &T::camera_fov_angle),
                 json::field("passthrough_camera_uid", &T::passthrough_camera_uid),
                 json::field("passthrough_camera_id", &T::passthrough_camera_id),
                 json::field("passthrough_fov_angle", &T::passthrough_fov_angle, 90.0f),
                 json::field("passthrough_enabled", &T::passthrough_enabled, true),
                 json::field("show_system_info", &T::show_system_info),
                 json::field("should_show_recenter_hint", &T::should_show_recenter_hint),
                 json::field("auto_sync_monitors", &T::auto_sync_monitors)};
};
