#pragma once

// One window entity's system window: opened from its Window component, the system's events
// turned into the component's state and the engine's messages, and the component's later
// changes (title, size, mode, position, attributes, cursor) applied back.

#include <memory>
#include <optional>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "monitor_list.h"
#include "renderer/renderer.h"
#include "renderer/window.h"

namespace engine_window {

struct NativeWindow {
  engine::Entity entity;
  std::unique_ptr<renderer::Window> window;
  engine::Window applied;  // the component as last applied to or read from the system
  renderer::CursorIcon cursor = renderer::CursorIcon::Arrow;
  glm::ivec2 position{0};
  std::pair<int, int> windowed_size{1280, 720};  // restored when borderless full screen ends
  std::optional<glm::dvec2> last_cursor;         // window coordinates, for MouseMotion
};

renderer::Result<NativeWindow> open_native_window(engine::World& world, engine::Entity entity,
                                                  renderer::Renderer& renderer, bool vsync);

// Turns what the system reported since the last call into the component and messages; whether
// anything was reported.
bool deliver_events(engine::World& world, NativeWindow& native);

// Applies what changed in the component since the last call; `ui_cursor` overrides the
// entity's cursor icon while the UI holds the pointer.
void apply_window_changes(engine::World& world, NativeWindow& native,
                          std::optional<renderer::CursorIcon> ui_cursor);

}  // namespace engine_window
