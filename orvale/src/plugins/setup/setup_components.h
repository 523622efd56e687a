#pragma once

// What the scene set-up marks and keeps.

#include <optional>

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
struct SceneComponent {};

}  // namespace orvale::plugins::setup
