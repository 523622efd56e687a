#pragma once

// The one reader and writer of VRto3D's "default_config.json" in the UI host: the folder the
// driver reads it from (found again on every `loadVrto3dConfigPath`) and the file's operations,
// each re-reading the file. The game mode screen and the configuration editor reach it through
// the service locator.

#include <QObject>
#include <QString>

#include <expected>
#include <functional>

#include "vrto3d/config_file.h"
#include "vrto3d/steam_discovery.h"

namespace tarn::app {

class Vrto3dJsonManager : public QObject {
  Q_OBJECT

 public:
  using Locations = std::function<vrto3d::SteamLocations()>;
  template <class T>
  using Result = std::expected<T, QString>;

  explicit Vrto3dJsonManager(Locations locations, QObject* parent = nullptr);

  // Finds the folder and makes it; a folder that cannot be made is logged, start-up goes on.
  void init();
  vrto3d::SteamVrDriverResult getSteamVrDriverInfo() const;
  void loadVrto3dConfigPath();
  const QString& vrto3dFolder() const { return folder_; }

  Result<vrto3d::VrTo3dConfig> loadCompleteConfigFromJson() const;
  Result<void> saveParamsToJson(const vrto3d::VrTo3dConfig& config) const;
  Result<void> resetToDefaults() const;
  Result<bool> isAutoLaunchEnabled() const;
  Result<void> setAutoLaunchEnabled(bool enabled) const;
  Result<void> setDefaultTarnXRSettings(int display_index, int open_track_port) const;

 private:
  vrto3d::Vrto3dConfigFile file() const;

  Locations locations_;
  QString folder_;
};

// Where Steam is looked for: the stored Steam root, the home and the documents folder.
Vrto3dJsonManager::Locations steam_locations(std::function<QString()> steam_root_setting,
                                             QString documents);

}  // namespace tarn::app
