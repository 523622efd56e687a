#pragma once

// What the render world extracted from the main world for one frame: the cameras as views of
// the windows they target, the meshes to draw with their materials, the gizmo lines, the grid
// and the clear colour. A host turns it into one renderer::FrameContent per window.

#include <optional>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/entity.h"
#include "engine_window/once_log.h"
#include "renderer/frame.h"

namespace engine_window {

struct ExtractedView {
  // The window entity the camera draws into; a default Entity stands for the primary window
  // while there is none (the offscreen target).
  engine::Entity window;
  int order = 0;
  renderer::Camera camera;
  glm::vec4 clear_color{0.0f};
};

struct ExtractedFrame {
  engine::Entity primary;            // the primary window entity, if any
  glm::vec4 clear_color{0.0f};       // for windows no camera draws into
  std::vector<ExtractedView> views;  // by order, lowest first
  std::vector<renderer::MeshDraw> meshes;
  std::vector<renderer::GizmoLine> lines;
  std::optional<renderer::GridSettings> grid;
  OnceLog log;

  void clear();
  // What the window shows: the scene through the lowest-order camera that targets it, or only
  // the clear colour; `ui` on top.
  renderer::FrameContent content_for(engine::Entity window, renderer::UiContext* ui) const;
};

}  // namespace engine_window
