#include "engine_window/extracted_frame.h"

#include <algorithm>

namespace engine_window {

void ExtractedFrame::clear() {
  views.clear();
  meshes.clear();
  lines.clear();
  grid.reset();
}

renderer::FrameContent ExtractedFrame::content_for(engine::Entity window,
                                                   renderer::UiContext* ui) const {
  const auto view = std::ranges::find(views, window, &ExtractedView::window);
  if (view == views.end()) return {.clear_color = clear_color, .ui = ui};
  return {.camera = view->camera,
          .clear_color = view->clear_color,
          .meshes = meshes,
          .grid = grid,
          .lines = lines,
          .ui = ui};
}

}  // namespace engine_window
