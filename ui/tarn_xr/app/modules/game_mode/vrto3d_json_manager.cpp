/*
 * Puts a Qt face on the configuration file functions of the vrto3d library: strings and errors
 * become QString, and the library's log lines go to the app's log. The folder found by
 * loadVrto3dConfigPath is the only state the operations share, so init or loadVrto3dConfigPath has
 * to run before the first of them. Each operation then builds a fresh file object on that folder
 * and converts its result.
 */
#include "app/modules/game_mode/vrto3d_json_manager.h"

#include <QDir>

#include <system_error>

#include "tarn_common/log.h"

namespace tarn::app {

namespace {

vrto3d::LogSink host_log() {
  return {[](const std::string& line) { log::debug(QString::fromStdString(line)); },
          [](const std::string& line) { log::error(QString::fromStdString(line)); }};
}

// Passes a value through and converts only the error text. The void case needs its own branch
// because there is no value to move out; the empty braces there mean success.
template <class T>
Vrto3dJsonManager::Result<T> as_result(std::expected<T, std::string> result) {
  if (!result) return std::unexpected(QString::fromStdString(result.error()));
  if constexpr (std::is_void_v<T>)
    return {};
  else
    return std::move(*result);
}

}  // namespace

Vrto3dJsonManager::Vrto3dJsonManager(Locations locations, QObject* parent)
    : QObject(parent), locations_(std::move(locations)) {}

// The folder has to be looked up first, since the directory made here is the one just stored in
// `folder_`. The error_code overload reports a file system failure without throwing.
void Vrto3dJsonManager::init() {
  loadVrto3dConfigPath();
  std::error_code error;
  std::filesystem::create_directories(folder_.toStdString(), error);
  if (error)
    log::error(QStringLiteral("Could not create the VRto3D config folder %1: %2")
                   .arg(folder_, QString::fromStdString(error.message())));
}

vrto3d::SteamVrDriverResult Vrto3dJsonManager::getSteamVrDriverInfo() const {
  return vrto3d::get_steam_vr_driver_info(locations_(), host_log());
}

void Vrto3dJsonManager::loadVrto3dConfigPath() {
  const vrto3d::SteamVrDriverResult info = getSteamVrDriverInfo();
  log::debug(QStringLiteral("SteamVR driver info: ") + QString::fromStdString(info.text()));
  // When no configuration path is found, the folder becomes empty, replacing one found earlier.
  folder_ = QString::fromStdString(info.vrto3d_config_path.value_or(std::string()));
  log::debug(QStringLiteral("VRto3D config path: ") + folder_);
}

// Built anew for each operation, so a folder found by a later loadVrto3dConfigPath is used from
// the next operation on.
vrto3d::Vrto3dConfigFile Vrto3dJsonManager::file() const {
  return vrto3d::Vrto3dConfigFile(folder_.toStdString(), host_log());
}

auto Vrto3dJsonManager::loadCompleteConfigFromJson() const -> Result<vrto3d::VrTo3dConfig> {
  return as_result(file().load_complete_config_from_json());
}
auto Vrto3dJsonManager::saveParamsToJson(const vrto3d::VrTo3dConfig& config) const -> Result<void> {
  return as_result(file().save_params_to_json(config));
}
auto Vrto3dJsonManager::resetToDefaults() const -> Result<void> {
  return as_result(file().reset_to_defaults());
}
auto Vrto3dJsonManager::isAutoLaunchEnabled() const -> Result<bool> {
  return as_result(file().is_auto_launch_enabled());
}
auto Vrto3dJsonManager::setAutoLaunchEnabled(bool enabled) const -> Result<void> {
  return as_result(file().set_auto_launch_enabled(enabled));
}
auto Vrto3dJsonManager::setDefaultTarnXRSettings(int display_index, int open_track_port) const
    -> Result<void> {
  return as_result(file().set_default_tarnxr_settings(display_index, open_track_port));
}

Vrto3dJsonManager::Locations steam_locations(std::function<QString()> steam_root_setting,
                                             QString documents) {
  // The Steam root is asked for on each call, so a changed setting counts at the next lookup,
  // while the documents folder stays as it was when this function was made.
  return [steam_root_setting = std::move(steam_root_setting), documents = std::move(documents)] {
    return vrto3d::SteamLocations{steam_root_setting().toStdString(),
                                  QDir::homePath().toStdString(), documents.toStdString()};
  };
}

}  // namespace tarn::app
