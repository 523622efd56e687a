#pragma once

// What the scene set-up marks and keeps.

#include <optional>
#include <string>

#include "data/scene_markers.h"
#include "engine/entity.h"

namespace orvale::plugins::setup {

// The monitor to go full screen on, once chosen; taken when the window goes full screen.
struct DesiredMonitor {
  std::optional<engine::Entity> monitor;
};

// The monitor entity a window was opened on.
struct MonitorRef {
  engine::Entity monitor;
};

struct RecenterOverlay {};

// Where an immersive asset's content comes from, until it is loaded into its entity: an
// environment image (shown on a large sphere around the scene) or the first scene of a file.
struct ImmersiveAssetSource {
  std::string path;
  bool environment_image = false;
};

}  // namespace orvale::plugins::setup
