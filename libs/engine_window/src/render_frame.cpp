/*
 * Records and submits one frame on the GPU, then presents it. draw_frame draws the cameras that
 * target textures first, then each lent window, and submits everything together; present_frame
 * shows the windows whose images were acquired. FrameDrawing carries the acquired windows and
 * their semaphores between the two, along with the failure state and the count of drawn frames.
 * update_pipelines_ready tells the main world when every lent target has its pipelines.
 */
#include "engine_window/render_frame.h"

#include <algorithm>

#include "window_log.h"

namespace engine_window {

// Passes success through and turns an error into false. A message equal to the last one is not
// logged again, so a failure that repeats each frame gives one line until draw_frame gets through
// without a failure and clears it.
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
  // A host without a window entity of its own draws whatever targets the primary window.
  const engine::Entity entity = lent.stands_for_primary ? frame.primary : lent.entity;
  const renderer::FrameContent content = frame.content_for(entity, lent.ui);
  if (lent.image) {
    return drawing.report(renderer.record(*lent.image, content));
  }
  // Checked before acquire, so content that cannot be drawn does not take an image from the
  // window.
  if (!drawing.report(renderer::Renderer::validate(content, renderer::Renderer::target_format))) {
    return false;
  }
  auto target = lent.window->acquire();
  if (!target) return drawing.report(std::unexpected(target.error()));
  // No image to draw into at the moment: the window is skipped, and this is not a failure.
  if (*target == nullptr) return false;
  // Noted before recording. Once acquired, the image has to go through submission and present even
  // if its pass fails.
  drawing.acquired.push_back(lent.window);
  drawing.wait.push_back(lent.window->image_acquired());
  drawing.signal.push_back(lent.window->image_rendered());
  return drawing.report(renderer.record(**target, content));
}

// The target of a camera that does not draw into a window; null while there is none yet (an
// image not uploaded, a view not in the table).
renderer::Result<renderer::RenderTarget*> view_target(renderer::Renderer& renderer,
                                                      const ViewTarget& target,
                                                      const GpuAssetCache& cache,
                                                      const ManualTextureViews* manual_views,
                                                      ViewTargets& targets) {
  if (const auto* image = std::get_if<engine::AssetId<engine::Image>>(&target)) {
    std::shared_ptr<renderer::Texture> texture = cache.texture(*image);
    // Null without an error: the camera is passed over in this frame and looked up again in the
    // next.
    if (!texture) return nullptr;
    return targets.texture(renderer, *image, texture);
  }
  const auto handle = std::get<engine::ManualTextureViewHandle>(target);
  const ManualTextureView* view = manual_views != nullptr ? manual_views->get(handle) : nullptr;
  if (view == nullptr) return nullptr;
  return targets.manual(renderer, handle, *view);
}

// The passes of cameras that draw into render textures (first, so that the frame's later passes
// sample what they drew) and manual texture views; whether any was drawn.
bool draw_views(renderer::Renderer& renderer, const ExtractedFrame& frame,
                const GpuAssetCache& cache, const ManualTextureViews* manual_views,
                ViewTargets& targets, FrameDrawing& drawing) {
  bool drawn = false;
  // The first round takes image targets, the second manual texture views; window targets are left
  // to draw_window.
  for (const bool images : {true, false}) {
    for (auto view = frame.views.begin(); view != frame.views.end(); ++view) {
      if (std::holds_alternative<engine::Entity>(view->target)) continue;
      if (std::holds_alternative<engine::AssetId<engine::Image>>(view->target) != images) continue;
      // One camera per target: the lowest order.
      if (std::find_if(frame.views.begin(), view, [&](const ExtractedView& earlier) {
            // extract_cameras keeps the views sorted by order, so the first one with a given
            // target is the lowest. With orders 0 and 3 on one image, the second is skipped.
            return earlier.target == view->target;
          }) != view) {
        continue;
      }
      auto target = view_target(renderer, view->target, cache, manual_views, targets);
      if (!target) {
        // One bad target does not stop the other views, but it does mark the frame as failed.
        drawing.report(std::unexpected(target.error()));
        continue;
      }
      if (*target == nullptr) continue;
      drawn |= drawing.report(renderer.record(**target, frame.content_of(*view, nullptr)));
    }
  }
  return drawn;
}

}  // namespace

void begin_gpu_frame(std::optional<engine::MainThreadResMut<RenderDevice>> device,
                     engine::ResMut<FrameDrawing> drawing) {
  // An error is only logged here and extraction goes on; draw_frame calls begin_frame again and
  // gives up if that fails.
  if (device && (*device)->renderer != nullptr) drawing->report((*device)->renderer->begin_frame());
}

void draw_frame(std::optional<engine::MainThreadResMut<RenderDevice>> device,
                std::optional<engine::MainThreadResMut<LentWindows>> lent,
                engine::Res<ExtractedFrame> frame, engine::Res<GpuAssetCache> cache,
                std::optional<engine::Res<ManualTextureViews>> manual_views,
                engine::ResMut<ViewTargets> targets, engine::ResMut<FrameDrawing> drawing) {
  if (!device || (*device)->renderer == nullptr || !lent) return;
  renderer::Renderer& renderer = *(*device)->renderer;
  // Emptied before begin_frame can fail, so that present_frame never finds windows of an earlier
  // frame.
  drawing->acquired.clear();
  drawing->wait.clear();
  drawing->signal.clear();
  drawing->failed = false;
  if (!drawing->report(renderer.begin_frame())) return;
  bool drawn = draw_views(renderer, *frame, *cache, manual_views ? &**manual_views : nullptr,
                          *targets, *drawing);
  for (const LentWindow& window : (*lent)->windows)
    drawn |= draw_window(renderer, window, *frame, *drawing);
  // The frame is submitted even when a pass failed: acquired images are released by it.
  const bool submitted = drawing->report(renderer.end_frame({drawing->wait, drawing->signal}));
  // After a frame without failures, the same error is news again and will be logged.
  if (!drawing->failed) drawing->last_failure.clear();
  // remember_drawn_frame compares this count, so a frame with no pass drawn, or one not submitted,
  // must not raise it.
  if (drawn && submitted) ++drawing->frames_drawn;
}

void present_frame(engine::ResMut<FrameDrawing> drawing) {
  for (renderer::Window* window : drawing->acquired)
    drawing->report(window->present());
  // draw_frame may be skipped in the next frame, and these windows would then be presented again
  // without a new image.
  drawing->acquired.clear();
}

}  // namespace engine_window

namespace engine_window {

void update_pipelines_ready(engine::MainWorld main,
                            std::optional<engine::MainThreadResMut<RenderDevice>> device,
                            std::optional<engine::MainThreadResMut<LentWindows>> lent) {
  auto* ready = main->get_resource_mut<PipelinesReady>();
  if (ready == nullptr) return;
  const renderer::Renderer* drawing = device ? (*device)->renderer : nullptr;
  // all_of is true for an empty list, hence the separate test: with no window lent, nothing is
  // ready.
  const bool compiled =
      drawing != nullptr && lent && !(*lent)->windows.empty() &&
      std::ranges::all_of((*lent)->windows, [&](const LentWindow& window) {
        return drawing->has_pipelines(window.image ? window.image->format()
                                                   : renderer::Renderer::target_format);
      });
  if (ready->ready != compiled) ready->ready = compiled;
}

}  // namespace engine_window
