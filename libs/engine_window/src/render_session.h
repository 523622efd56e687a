#pragma once

// What both hosts share: the GPU context and renderer, lent to the app's render world while the
// session lives, the UI context of the primary window, lent to the main world, and the report in
// RenderStatus. The session takes all of it back from the app when it ends.

#include <memory>
#include <string>

#include "engine/app.h"
#include "engine_window/extracted_frame.h"
#include "renderer/gpu_context.h"
#include "renderer/renderer.h"
#include "renderer/ui_context.h"

namespace engine_window {

class RenderSession {
 public:
  // Fails when the app has no render world (RenderPlugin) or the GPU cannot be set up.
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

  // Logs a failed draw once until the failure changes; whether it was drawn.
  bool report(const renderer::Result<void>& drawn);
  // Brings RenderStatus up to date after a frame, counting it when something was drawn.
  void end_frame(bool drawn);

 private:
  explicit RenderSession(engine::App& app) : app_(app) {}
  engine::World& render_world();
  void update_status();

  engine::App& app_;
  std::shared_ptr<renderer::GpuContext> context_;
  std::unique_ptr<renderer::Renderer> renderer_;
  std::unique_ptr<renderer::UiContext> ui_;
  std::string last_failure_;
};

}  // namespace engine_window
