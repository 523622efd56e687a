#pragma once

// The six settings files the engine writes at start-up, in both modes.

#include <array>
#include <filesystem>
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

}  // namespace orvale::testing
