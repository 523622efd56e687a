#include "engine_window/extracted_frame.h"

#include <algorithm>

namespace engine_window {

void ExtractedFrame::clear() {
  views.clear();
  meshes.clear();
  lines.clear();
  grid.reset();
}

renderer::FrameContent ExtractedFrame::content_for(const ViewTarget& target,
                                                   renderer::UiContext* ui) const {
  const auto view = std::ranges::find(views, target, &ExtractedView::target);
  if (view == views.end()) return {.clear_color = clear_color, .ui = ui};
  return content_of(*view, ui);
}

renderer::FrameContent ExtractedFrame::content_of(const ExtractedView& view,
                                                  renderer::UiContext* ui) const {
  return {.camera = view.camera,
          .clear_color = view.clear_color,
          .meshes = meshes,
          .grid = grid,
          .lines = lines,
          .ui = ui};
}

}  // namespace engine_window
