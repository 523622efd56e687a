#pragma once

// What the scene set-up marks and keeps.

#include <optional>
#include <string>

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

struct LoadingScreen {};
struct RecenterOverlay {};
// An immersive asset of the start-up record.
struct SceneComponent {
  std::string name;  // the asset's, under which its transform is stored
};

// Where an immersive asset's content comes from, until it is loaded into its entity: an
// environment image (shown on a large sphere around the scene) or the first scene of a file.
struct ImmersiveAssetSource {
  std::string path;
  bool environment_image = false;
};

}  // namespace orvale::plugins::setup
