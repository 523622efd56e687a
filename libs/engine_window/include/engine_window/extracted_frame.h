#pragma once

// What the render world extracted from the main world for one frame: the cameras as views of
// the targets they draw into, the meshes to draw with their materials, the gizmo lines, the grid
// and the clear colour. Draw turns it into one renderer::FrameContent per target.

#include <optional>
#include <variant>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/entity.h"
#include "engine_scene/camera.h"
#include "engine_window/once_log.h"
#include "renderer/frame.h"

namespace engine_window {

// A window entity (a default Entity stands for the primary window while there is none: the
// offscreen image), a render texture, or a manual texture view.
using ViewTarget =
    std::variant<engine::Entity, engine::AssetId<engine::Image>, engine::ManualTextureViewHandle>;

struct ExtractedView {
  ViewTarget target;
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
  // What the target shows: the scene through the lowest-order camera that targets it, or only
  // the clear colour; `ui` on top.
  renderer::FrameContent content_for(const ViewTarget& target, renderer::UiContext* ui) const;
  renderer::FrameContent content_of(const ExtractedView& view, renderer::UiContext* ui) const;
};

}  // namespace engine_window
