#pragma once

// What both hosts share: the GPU context and renderer, lent to the app's render world while the
// session lives with the host's windows, the UI context of the primary window, lent to the main
// world, and the report in RenderStatus. The session takes all of it back from the app when it
// ends.

#include <memory>
#include <span>
#include <string>

#include "engine/app.h"
#include "engine_window/extracted_frame.h"
#include "engine_window/render_frame.h"
#include "renderer/gpu_context.h"
#include "renderer/renderer.h"
#include "renderer/ui_context.h"

namespace engine_window {

class RenderSession {
 public:
  // The GPU context of RenderGpuContext when the app holds one, else one of its own. Fails when
  // the app has no render world (RenderPlugin) or the GPU cannot be set up.
  static renderer::Result<std::unique_ptr<RenderSession>> create(
      engine::App& app, const renderer::ContextOptions& options);
  RenderSession(const RenderSession&) = delete;
  RenderSession& operator=(const RenderSession&) = delete;
  ~RenderSession();

  renderer::Renderer& renderer() { return *renderer_; }
  const ExtractedFrame& frame() const;

  void attach_ui(std::unique_ptr<renderer::UiContext> ui);
  void detach_ui();
  renderer::UiContext* ui() const { return ui_.get(); }

  // The windows the render world draws into from now on.
  void lend_windows(std::span<const LentWindow> windows);
  // Brings RenderStatus up to date after a frame.
  void update_status();

 private:
  explicit RenderSession(engine::App& app) : app_(app) {}
  engine::World& render_world();

  engine::App& app_;
  std::shared_ptr<renderer::GpuContext> context_;
  std::unique_ptr<renderer::Renderer> renderer_;
  std::unique_ptr<renderer::UiContext> ui_;
  bool published_context_ = false;  // RenderGpuContext is the session's own
};

}  // namespace engine_window
