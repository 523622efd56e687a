#pragma once

// The six settings files the engine writes at start-up, in both modes.

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace orvale::testing {

inline constexpr std::array<const char*, 6> kSettingsFiles = {
    "immersive_scene", "orvale_keybindings",     "global_keybindings",
    "app_settings",    "hand_tracking_settings", "orvale_display_setups"};

inline std::filesystem::path storage_under(const std::filesystem::path& config_home) {
  return config_home / "tarn_xr" / "storage";
}

// The names of the settings files missing from the storage folder of `config_home`.
inline std::string missing_settings_files(const std::filesystem::path& config_home) {
  std::string missing;
  for (const char* name : kSettingsFiles) {
    if (!std::filesystem::is_regular_file(storage_under(config_home) /
                                          (std::string(name) + ".json")))
      missing += std::string(name) + " ";
  }
  return missing;
}

inline std::string file_text(const std::filesystem::path& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Settings of a field of view of 25 degrees, without the recenter hint and the desktop's sync.
inline void write_quiet_app_settings(const std::filesystem::path& config_home) {
  std::filesystem::create_directories(storage_under(config_home));
  std::ofstream(storage_under(config_home) / "app_settings.json")
      << R"({"menu_position": [50.0, 50.0], "camera_fov_angle": 25.0,
             "passthrough_camera_uid": null, "passthrough_camera_id": null,
             "passthrough_fov_angle": 90.0, "passthrough_enabled": true,
             "show_system_info": false, "should_show_recenter_hint": false,
             "auto_sync_monitors": false})";
}

}  // namespace orvale::testing
