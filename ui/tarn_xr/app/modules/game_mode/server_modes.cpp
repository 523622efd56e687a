/*
 * Finds a mode by an exact, case-sensitive scan of a fixed table, so "SteamVR" gives none. The
 * result is a copy whose key and icon point at string literals, valid for the whole run.
 */
#include "app/modules/game_mode/server_modes.h"

#include <array>

namespace tarn::app {

std::optional<ServerMode> server_mode(const QString& key) {
  static constexpr std::array<ServerMode, 4> kModes = {{
      {"steamvr", AppFeature::steamVR, ArServerType::udp, "\U0001F3AE"},
      {"mouse", AppFeature::mouseControl, ArServerType::mouse, "\U0001F5B1"},
      {"opentrack", AppFeature::opentrack, ArServerType::udp, "\U0001F5A7"},
      {"webxr", AppFeature::webXrServer, ArServerType::websocket, "\U0001F310"},
  }};
  for (const ServerMode& mode : kModes) {
    if (key == QLatin1String(mode.key)) return mode;
  }
  return std::nullopt;
}

}  // namespace tarn::app
