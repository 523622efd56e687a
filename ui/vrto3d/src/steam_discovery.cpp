/*
 * Finds the Steam folder, the library that holds SteamVR, and the VRto3D driver with its version
 * and configuration folder. get_steam_vr_driver_info runs the steps in that order, each building
 * on the path found before it. Most things that can be absent on a normal machine give an empty
 * result or a fallback path, while unreadable or damaged files are also reported through the log
 * sink. Callers always get a configuration path, even when no Steam folder is found.
 */
#include "vrto3d/steam_discovery.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/small_file.h"
#include "vrto3d/key_values.h"

namespace vrto3d {

namespace fs = std::filesystem;

namespace {

// The message for TooLarge below spells this limit out as 1 MiB, so the two must change together.
constexpr std::size_t kLargestFile = 1 << 20;

std::string small_file_error_text(const platform::SmallFileError& error) {
  switch (error.kind) {
    case platform::SmallFileError::Kind::NotARegularFile:
      return "not a regular file";
    case platform::SmallFileError::Kind::TooLarge:
      return "larger than 1 MiB";
    case platform::SmallFileError::Kind::Os:
      break;
  }
  return std::error_code(error.os_error, std::generic_category()).message();
}

// The error_code overload makes a missing or unreadable path count as no folder instead of
// throwing.
bool is_folder(const fs::path& path) {
  std::error_code ignored;
  return fs::is_directory(path, ignored);
}

std::string optional_text(const std::optional<std::string>& value) {
  return value ? *value : "null";
}

// The "path" of the library entry whose "apps" block holds SteamVR's id.
std::optional<fs::path> library_holding_steamvr(const std::vector<KeyValue>& document) {
  for (const KeyValue& top : document) {
    if (!top.is_block) continue;
    for (const KeyValue& library : top.children) {
      const KeyValue* apps = library.find("apps");
      const KeyValue* path = library.find("path");
      if (!apps || !apps->is_block || !path || path->is_block || path->text.empty()) continue;
      if (apps->find(kSteamVrAppId)) return fs::path(path->text);
    }
  }
  return std::nullopt;
}

}  // namespace

SteamVrDriverResult SteamVrDriverResult::with_config_path(std::string folder) {
  SteamVrDriverResult result;
  result.vrto3d_config_path = std::move(folder);
  return result;
}

std::string SteamVrDriverResult::text() const {
  return fmt::format(
      "SteamVrDriverResult(steamvrDriverPath: {}, vrto3dPath: {}, vrto3dVersion: {}, "
      "vrto3dConfigPath: {})",
      optional_text(steamvr_driver_path), optional_text(vrto3d_path),
      vrto3d_version ? vrto3d_version->text() : "null", optional_text(vrto3d_config_path));
}

// Tries the configured root first, then the usual places under the home folder. The first
// candidate that is a folder and can be resolved wins, with symbolic links replaced by the real
// path. An empty setting or home adds no candidates, so no path relative to the working directory
// is tried.
std::optional<fs::path> get_steam_install_path(const SteamLocations& where) {
  std::vector<fs::path> candidates;
  if (!where.steam_root_setting.empty()) candidates.push_back(where.steam_root_setting);
  if (!where.home.empty()) {
    candidates.push_back(where.home / ".steam" / "steam");
    candidates.push_back(where.home / ".steam" / "root");
    candidates.push_back(where.home / ".local" / "share" / "Steam");
  }
  for (const fs::path& candidate : candidates) {
    if (!is_folder(candidate)) continue;
    std::error_code error;
    fs::path canonical = fs::canonical(candidate, error);
    if (!error) return canonical;
  }
  return std::nullopt;
}

// Falls back to steam_root whenever the library list gives no answer, so the caller gets a path in
// every case. That path is not checked for existence.
fs::path steam_vr_library(const fs::path& steam_root, const LogSink& log) {
  const fs::path file = steam_root / "steamapps" / "libraryfolders.vdf";
  auto text = platform::read_small_file(file, kLargestFile);
  if (!text) {
    // A missing list is an ordinary state and stays quiet; other read failures leave a debug line.
    const bool missing =
        text.error().kind == platform::SmallFileError::Kind::Os && text.error().os_error == ENOENT;
    if (!missing)
      log.debug(
          fmt::format("Could not read {}: {}", file.string(), small_file_error_text(text.error())));
    return steam_root;
  }
  auto document = parse_key_values(*text);
  if (!document) {
    log.debug(fmt::format("Damaged {}: {}", file.string(), to_string(document.error())));
    return steam_root;
  }
  return library_holding_steamvr(*document).value_or(steam_root);
}

// Two kinds of empty result: a missing file, key or value returns none silently, while a file that
// exists but cannot be read or has the wrong shape also logs an error through fail.
std::optional<SemanticVersion> get_vrto3d_version(const fs::path& driver_folder,
                                                  const LogSink& log) {
  const fs::path file = driver_folder / "resources" / "settings" / "default.vrsettings";
  std::error_code exists_error;
  if (!fs::exists(file, exists_error)) return std::nullopt;
  const auto fail = [&](const std::string& why) -> std::optional<SemanticVersion> {
    log.error("Error getting VRto3D version: " + why);
    return std::nullopt;
  };
  auto text = platform::read_small_file(file, kLargestFile);
  if (!text) return fail(fmt::format("{}: {}", file.string(), small_file_error_text(text.error())));
  // With exceptions turned off, a syntax error yields a discarded value, which the next line
  // tests.
  const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
  if (document.is_discarded()) return fail(file.string() + " is not JSON");
  if (!document.is_object()) return fail(file.string() + " is not a JSON object");
  const auto driver = document.find("driver_vrto3d");
  if (driver == document.end() || driver->is_null()) return std::nullopt;
  if (!driver->is_object()) return fail("\"driver_vrto3d\" is not an object");
  const auto number = driver->find("version_number");
  if (number == driver->end() || number->is_null()) return std::nullopt;
  if (!number->is_string()) return fail("\"version_number\" is not text");
  const std::string raw = number->get<std::string>();
  if (raw.empty()) return std::nullopt;
  const std::string cleaned = version_name_text(raw);
  log.debug("VRto3D version: " + cleaned);
  auto version = parse_semantic_version(cleaned);
  if (!version) return fail(version.error());
  return *version;
}

fs::path get_vrto3d_old_config_path(const SteamLocations& where) {
  return where.documents / "My Games" / "vrto3d";
}

std::optional<fs::path> get_vrto3d_new_config_path(const SteamLocations& where) {
  const auto root = get_steam_install_path(where);
  if (!root) return std::nullopt;
  return *root / "config" / "vrto3d";
}

SteamVrDriverResult get_steam_vr_driver_info(const SteamLocations& where, const LogSink& log) {
  // Computed before the try block because the catch handler needs it too.
  const std::string old_folder = get_vrto3d_old_config_path(where).string();
  try {
    const auto root = get_steam_install_path(where);
    if (!root) return SteamVrDriverResult::with_config_path(old_folder);
    const fs::path drivers =
        steam_vr_library(*root, log) / "steamapps" / "common" / "SteamVR" / "drivers";
    SteamVrDriverResult result;
    // Set even when the drivers folder does not exist; only the vrto3d folder inside it is
    // checked.
    result.steamvr_driver_path = drivers.string();
    if (const fs::path candidate = drivers / "vrto3d"; is_folder(candidate)) {
      result.vrto3d_path = candidate.string();
      result.vrto3d_version = get_vrto3d_version(candidate, log);
    }
    result.vrto3d_config_path = old_folder;
    // Major version 4 and up uses the folder under the Steam root. Version 3.9.9, or a driver
    // whose version is unknown, keeps the old documents folder.
    if (result.vrto3d_version && result.vrto3d_version->major > 3) {
      if (const auto new_folder = get_vrto3d_new_config_path(where))
        result.vrto3d_config_path = new_folder->string();
    }
    return result;
  } catch (const std::exception& error) {
    log.debug(std::string("Error accessing registry or file system: ") + error.what());
    return SteamVrDriverResult::with_config_path(old_folder);
  }
}

}  // namespace vrto3d
