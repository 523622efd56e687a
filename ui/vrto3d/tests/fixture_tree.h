/*
 * Builds small Steam installations on disk for the discovery tests, all below one temporary
 * directory. The path methods only compute names; folders appear when a make, install or write
 * call creates them. A test therefore builds its tree first and then passes the locations to the
 * code under test.
 */
#pragma once

// Small trees of Steam, SteamVR and VRto3D files under a temporary home.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform_testing/temp_dir.h"
#include "vrto3d/steam_discovery.h"

namespace vrto3d::testing {

inline void write_text(const std::filesystem::path& file, std::string_view text) {
  std::filesystem::create_directories(file.parent_path());
  // Binary mode keeps line ends as given, and the temporary stream closes with this statement, so
  // a reader that follows sees the text.
  std::ofstream(file, std::ios::binary) << text;
}

inline std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SteamHome {
 public:
  SteamHome() : dir_("vrto3d") {}

  std::filesystem::path home() const { return dir_.path() / "home"; }
  std::filesystem::path documents() const { return home() / "Documents"; }
  std::filesystem::path steam_root() const { return home() / ".local" / "share" / "Steam"; }
  std::filesystem::path drivers(const std::filesystem::path& library) const {
    return library / "steamapps" / "common" / "SteamVR" / "drivers";
  }
  // The empty first member leaves the Steam root setting unset, so discovery has to look under the
  // home.
  SteamLocations locations() const { return {{}, home(), documents()}; }

  void make_steam() const { std::filesystem::create_directories(steam_root() / "steamapps"); }
  void install_vrto3d(const std::filesystem::path& library, std::string_view settings) const {
    write_text(drivers(library) / "vrto3d" / "resources" / "settings" / "default.vrsettings",
               settings);
  }

 private:
  platform::testing::TempDir dir_;
};

}  // namespace vrto3d::testing
