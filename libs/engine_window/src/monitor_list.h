#pragma once

// The system's monitors as Monitor entities (the first, GLFW's primary, with PrimaryMonitor),
// and monitor selections turned into the system's monitor numbers.

#include <cstddef>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "renderer/window.h"

namespace engine_window {

class MonitorList {
 public:
  // Brings the monitor entities in line with the system's monitors; a monitor keeps its entity
  // while its name stays.
  void refresh(engine::World& world);

  // The monitor number (renderer::Window::monitors() order) of a selection; `current` is the
  // monitor under the window's centre. Empty when no monitor fits.
  std::optional<std::size_t> resolve(engine::World& world,
                                     const engine::MonitorSelection& selection,
                                     glm::ivec2 window_centre) const;
  const renderer::MonitorInfo* info(std::size_t number) const;

 private:
  struct Entry {
    engine::Entity entity;
    renderer::MonitorInfo info;
  };
  std::vector<Entry> entries_;  // in the system's order
};

}  // namespace engine_window
