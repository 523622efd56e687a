#include "engine_window/render_frame.h"

#include "engine_window/extracted_frame.h"
#include "window_log.h"

namespace engine_window {

bool FrameDrawing::report(const renderer::Result<void>& result) {
  if (result) return true;
  failed = true;
  if (result.error().message != last_failure) {
    last_failure = result.error().message;
    window_log().error("Drawing the frame failed: {}", last_failure);
  }
  return false;
}

namespace {

// One window's pass; whether it was drawn.
bool draw_window(renderer::Renderer& renderer, const LentWindow& lent, const ExtractedFrame& frame,
                 FrameDrawing& drawing) {
  const engine::Entity entity = lent.stands_for_primary ? frame.primary : lent.entity;
  const renderer::FrameContent content = frame.content_for(entity, lent.ui);
  if (lent.image) {
    return drawing.report(renderer.record(*lent.image, content));
  }
  if (!drawing.report(renderer::Renderer::validate(content, renderer::Renderer::target_format))) {
    return false;
  }
  auto target = lent.window->acquire();
  if (!target) return drawing.report(std::unexpected(target.error()));
  if (*target == nullptr) return false;
  drawing.acquired.push_back(lent.window);
  drawing.wait.push_back(lent.window->image_acquired());
  drawing.signal.push_back(lent.window->image_rendered());
  return drawing.report(renderer.record(**target, content));
}

}  // namespace

void draw_frame(std::optional<engine::MainThreadResMut<RenderDevice>> device,
                std::optional<engine::MainThreadResMut<LentWindows>> lent,
                engine::Res<ExtractedFrame> frame, engine::ResMut<FrameDrawing> drawing) {
  if (!device || (*device)->renderer == nullptr || !lent) return;
  renderer::Renderer& renderer = *(*device)->renderer;
  drawing->acquired.clear();
  drawing->wait.clear();
  drawing->signal.clear();
  drawing->failed = false;
  if (!drawing->report(renderer.begin_frame())) return;
  bool drawn = false;
  for (const LentWindow& window : (*lent)->windows)
    drawn |= draw_window(renderer, window, *frame, *drawing);
  // The frame is submitted even when a pass failed: acquired images are released by it.
  const bool submitted = drawing->report(renderer.end_frame({drawing->wait, drawing->signal}));
  if (!drawing->failed) drawing->last_failure.clear();
  if (drawn && submitted) ++drawing->frames_drawn;
}

void present_frame(engine::ResMut<FrameDrawing> drawing) {
  for (renderer::Window* window : drawing->acquired)
    drawing->report(window->present());
  drawing->acquired.clear();
}

}  // namespace engine_window
