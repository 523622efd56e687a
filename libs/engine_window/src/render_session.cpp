/*
 * Sets up the GPU context and renderer for an engine app and puts plain pointers to them into the
 * render world. `create` either adopts a context the app already holds or makes one and publishes
 * it. While the session lives, a host attaches a UI, lends its windows and calls `update_status`
 * after frames. The destructor takes everything back, emptying what the render world holds before
 * the renderer goes.
 */
#include "render_session.h"

#include <atomic>

#include "engine_window/render_plugin.h"
#include "engine_window/render_status.h"
#include "engine_window/ui.h"

namespace engine_window {

renderer::Result<std::unique_ptr<RenderSession>> RenderSession::create(
    engine::App& app, const renderer::ContextOptions& options) {
  if (app.get_sub_app(engine::RenderApp) == nullptr) {
    return std::unexpected(renderer::Error{"the app has no render world (add RenderPlugin)"});
  }
  // Every failure after this point destroys a partly built session, so the destructor has to work
  // with renderer_ and context_ still null.
  std::unique_ptr<RenderSession> session(new RenderSession(app));
  if (const auto* given = app.world().get_resource<RenderGpuContext>(); given && given->context) {
    if (options.presentation && !given->context->supports_presentation()) {
      return std::unexpected(
          renderer::Error{"the GPU context of RenderGpuContext was made without VK_KHR_swapchain; "
                          "windows need it"});
    }
    session->context_ = given->context;
  } else {
    auto context = renderer::GpuContext::create(options);
    if (!context) return std::unexpected(context.error());
    session->context_ = std::move(*context);
    // Published for the workers that stream textures, while the session lives.
    app.world().insert_resource(RenderGpuContext{session->context_});
    // Set on this path alone: the destructor then removes the resource it published but leaves a
    // context supplied by the app in place.
    session->published_context_ = true;
  }
  auto made = renderer::Renderer::create(session->context_);
  if (!made) return std::unexpected(made.error());
  session->renderer_ = std::move(*made);
  // Shared by all sessions of the process and incremented before use, so the first session gets 1
  // and the next 2. Two sessions differ in this number even if their renderers are allocated at
  // the same address.
  static std::atomic<std::uint64_t> sessions{0};
  engine::World& render = session->render_world();
  // The registered materials' pipelines are built with the others on each format's first pass.
  if (const auto* materials = render.get_resource<MaterialRegistry>()) {
    for (auto& pipeline : materials->pipelines())
      session->renderer_->add_material(std::move(pipeline));
  }
  render.insert_main_thread_resource(RenderDevice{session->renderer_.get(), ++sessions});
  render.insert_main_thread_resource(LentWindows{});
  // The resource stays in the render world when a session ends, so whatever an earlier session
  // left in it is replaced here.
  if (auto* drawing = render.get_resource_mut<FrameDrawing>()) *drawing = FrameDrawing{};
  app.world().insert_resource(RenderStatus{.device_name = session->context_->device_name()});
  return session;
}

RenderSession::~RenderSession() {
  // The UI goes first, while the renderer it may have been created with still exists.
  detach_ui();
  engine::World& world = render_world();
  world.remove_main_thread_resource<RenderDevice>();
  world.remove_main_thread_resource<LentWindows>();
  // These resources outlive the session, so they are emptied rather than removed, and before
  // renderer_.reset() below.
  if (auto* cache = world.get_resource_mut<GpuAssetCache>()) cache->release();
  if (auto* targets = world.get_resource_mut<ViewTargets>()) targets->release();
  if (auto* frame = world.get_resource_mut<ExtractedFrame>()) frame->clear();
  if (auto* drawing = world.get_resource_mut<FrameDrawing>()) drawing->acquired.clear();
  renderer_.reset();
  if (published_context_) app_.world().remove_resource<RenderGpuContext>();
  // context_ is null when `create` failed before it had one, and update_status dereferences it.
  // Coming after the renderer's teardown, this also picks up validation errors raised during it.
  if (context_) update_status();
}

engine::World& RenderSession::render_world() {
  return app_.sub_app(engine::RenderApp).world();
}

const ExtractedFrame& RenderSession::frame() const {
  static const ExtractedFrame kNothing;
  engine::SubApp* render = app_.get_sub_app(engine::RenderApp);
  const ExtractedFrame* frame = render ? render->world().get_resource<ExtractedFrame>() : nullptr;
  return frame != nullptr ? *frame : kNothing;
}

// PrimaryUiContext holds a bare pointer while ui_ owns the context, so an earlier UI is withdrawn
// from the world before ui_ is replaced.
void RenderSession::attach_ui(std::unique_ptr<renderer::UiContext> ui) {
  detach_ui();
  ui_ = std::move(ui);
  app_.world().insert_main_thread_resource(PrimaryUiContext{ui_.get()});
}

void RenderSession::detach_ui() {
  if (!ui_) return;
  app_.world().remove_main_thread_resource<PrimaryUiContext>();
  app_.world().remove_resource<UiInputCapture>();
  ui_.reset();
}

void RenderSession::lend_windows(std::span<const LentWindow> windows) {
  if (auto* lent = render_world().get_main_thread_resource_mut<LentWindows>()) {
    // The entries are copied, so the caller may reuse its buffer, but the window and UI pointers
    // in them must stay valid until the next call.
    lent->windows.assign(windows.begin(), windows.end());  // keeps the vector's room
  }
}

void RenderSession::update_status() {
  auto* status = app_.world().get_resource_mut<RenderStatus>();
  if (status == nullptr) return;
  status->validation_errors = context_->validation_errors();
  if (const auto* drawing = render_world().get_resource<FrameDrawing>()) {
    status->frames_drawn = drawing->frames_drawn;
  }
}

}  // namespace engine_window
