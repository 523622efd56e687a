#pragma once

// VRto3D's "default_config.json" in memory: the 33 keys in the order every file is written,
// their defaults, the typed reading of a file's content and the JSON form of a configuration.

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vrto3d {

using OrderedJson = nlohmann::ordered_json;

// The launch script that opens the UI host's "steamvr" link when SteamVR starts; the second is
// what the Windows build writes, read as on too.
inline constexpr const char* kAutoLaunchCommand = "xdg-open tarnxr://steamvr";
inline constexpr const char* kWindowsAutoLaunchCommand = "start tarnxr://steamvr";

// The configuration section of the driver project's documentation.
inline constexpr const char* kDriverDocsUrl = "https://github.com/oneup03/VRto3D#configuration";

struct VrTo3dUserSetting {
  std::optional<std::string> user_load_key;
  std::optional<std::string> user_store_key;
  std::optional<std::string> user_key_type;
  std::optional<double> user_depth;
  std::optional<double> user_convergence;

  bool operator==(const VrTo3dUserSetting&) const = default;
};

struct VrTo3dConfig {
  std::optional<int> render_width;
  std::optional<int> render_height;
  std::optional<double> hmd_height;
  std::optional<double> hmd_x;
  std::optional<double> hmd_y;
  std::optional<double> hmd_yaw;
  std::optional<double> aspect_ratio;
  std::optional<double> fov;
  std::optional<double> depth;
  std::optional<double> convergence;
  std::optional<bool> async_enable;
  std::optional<bool> disable_hotkeys;
  std::optional<bool> tab_enable;
  int framepack_offset = 0;
  std::optional<bool> reverse_enable;
  std::optional<bool> vd_fsbs_hack;
  std::optional<bool> dash_enable;
  std::optional<bool> auto_focus;
  std::optional<double> display_latency;
  std::optional<double> display_frequency;
  std::optional<int> display_index;
  std::optional<bool> pitch_enable;
  std::optional<bool> yaw_enable;
  std::optional<bool> use_open_track;
  int open_track_port = 4242;
  std::optional<std::string> launch_script;
  std::optional<std::string> pose_reset_key;
  std::optional<std::string> ctrl_toggle_key;
  std::optional<std::string> ctrl_toggle_type;
  std::optional<double> pitch_radius;
  std::optional<double> ctrl_deadzone;
  std::optional<double> ctrl_sensitivity;
  std::vector<VrTo3dUserSetting> user_settings;

  bool operator==(const VrTo3dConfig&) const = default;
};

// A fresh copy of the defaults: the 33 keys with three user settings.
OrderedJson default_config();

// The 33 keys in table order, each the map's value (null too) or the default; then the keys the
// table does not know, in the map's order (a newer driver's settings survive our saves).
OrderedJson reorder_fill_json(const OrderedJson& map);

// The 33 keys in table order; absent values are null, an absent `launch_script` "".
OrderedJson to_json(const VrTo3dConfig& config);
OrderedJson to_json(const VrTo3dUserSetting& setting);

// Each key from `content` (an object) when it has it, else its default; no content: every
// default and no user settings. A value of the wrong type fails with a type error naming the key;
// an integer where a real is due is that real; a null inside a user setting is absent.
std::expected<VrTo3dConfig, std::string> config_from_json(const OrderedJson* content);

bool is_auto_launch_command(const std::optional<std::string>& launch_script);

}  // namespace vrto3d
