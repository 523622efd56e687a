#pragma once

// The engine's server modes as the game mode screens know them: by key ("steamvr", "mouse",
// "opentrack", "webxr"), with the analytics feature, the sub-command and the icon of each.

#include <QString>

#include <optional>

#include "app/models/server_configs.h"
#include "app/services/orvale_service.h"

namespace tarn::app {

struct ServerMode {
  const char* key;
  AppFeature feature;
  ArServerType server;
  const char* icon;
};

std::optional<ServerMode> server_mode(const QString& key);

}  // namespace tarn::app
