#pragma once

// Where Steam, SteamVR's drivers and the VRto3D driver live, and where VRto3D reads its
// configuration. Every call reads the disk afresh; nothing found is none, never an error.

#include <filesystem>
#include <optional>
#include <string>

#include "vrto3d/log_sink.h"
#include "vrto3d/semantic_version.h"

namespace vrto3d {

struct SteamVrDriverResult {
  std::optional<std::string> steamvr_driver_path;
  std::optional<std::string> vrto3d_path;
  std::optional<SemanticVersion> vrto3d_version;
  std::optional<std::string> vrto3d_config_path;

  static SteamVrDriverResult with_config_path(std::string folder);
  // "SteamVrDriverResult(steamvrDriverPath: …, vrto3dPath: …, vrto3dVersion: …,
  // vrto3dConfigPath: …)", "null" for what is absent.
  std::string text() const;
  bool operator==(const SteamVrDriverResult&) const = default;
};

// What stands in for the registry: the user's Steam root setting (empty: none), the home and the
// documents folder.
struct SteamLocations {
  std::filesystem::path steam_root_setting;
  std::filesystem::path home;
  std::filesystem::path documents;
};

inline constexpr const char* kSteamVrAppId = "250820";

// The setting when it is a folder, else the first folder of ~/.steam/steam, ~/.steam/root and
// ~/.local/share/Steam; canonical.
std::optional<std::filesystem::path> get_steam_install_path(const SteamLocations& where);

// The library of <root>/steamapps/libraryfolders.vdf whose "apps" holds SteamVR, else the root.
// A damaged or missing file gives the root (a damaged one with a debug line).
std::filesystem::path steam_vr_library(const std::filesystem::path& steam_root, const LogSink& log);

// "version_number" of the driver's "resources/settings/default.vrsettings"; none when it is
// missing, empty or does not parse (logged as an error).
std::optional<SemanticVersion> get_vrto3d_version(const std::filesystem::path& driver_folder,
                                                  const LogSink& log);

std::filesystem::path get_vrto3d_old_config_path(const SteamLocations& where);
std::optional<std::filesystem::path> get_vrto3d_new_config_path(const SteamLocations& where);

SteamVrDriverResult get_steam_vr_driver_info(const SteamLocations& where, const LogSink& log);

}  // namespace vrto3d
