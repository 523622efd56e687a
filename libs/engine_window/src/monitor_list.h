#pragma once

// GLFW's monitors as Monitor entities (the first, GLFW's primary, with PrimaryMonitor), and the
// desktop area of the monitor a selection names among the world's Monitor entities, whoever
// keeps them.

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "renderer/window.h"

namespace engine_window {

class MonitorList {
 public:
  // Brings the monitor entities in line with GLFW's monitors; a monitor keeps its entity while
  // its name stays.
  void refresh(engine::World& world);

 private:
  struct Entry {
    engine::Entity entity;
    std::string name;
  };
  std::vector<Entry> entries_;  // in the system's order
};

// The area of the Monitor entity a selection names; `window_centre` picks the current one.
// The primary is the one with PrimaryMonitor, else the first. Empty when no monitor fits.
std::optional<renderer::MonitorInfo> monitor_area(engine::World& world,
                                                  const engine::MonitorSelection& selection,
                                                  glm::ivec2 window_centre);

}  // namespace engine_window
