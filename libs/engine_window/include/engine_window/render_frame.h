#pragma once

// Drawing as systems of the render world's Render schedule. A host lends the render world its
// renderer (`RenderDevice`) and its windows (`LentWindows`); in Draw every camera that draws
// into a render texture or a manual texture view gets its pass, then every lent window the pass
// of its camera, all recorded into the frame's one command buffer and submitted once; in Present
// the windows show their images. Without a host nothing is drawn.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/extracted_frame.h"
#include "engine_window/gpu_assets.h"
#include "engine_window/render_targets.h"
#include "renderer/renderer.h"
#include "renderer/ui_context.h"
#include "renderer/window.h"

namespace engine_window {

// Main world: a GPU context made outside the hosts (an XR plugin's, on the runtime's instance and
// device); a host draws with it when it is there and makes its own otherwise.
struct RenderGpuContext {
  std::shared_ptr<renderer::GpuContext> context;
};

// The host's renderer, a main-thread resource of the render world while the host runs.
struct RenderDevice {
  renderer::Renderer* renderer = nullptr;
  std::uint64_t session = 0;  // a new number for each host
};

// A window a host lends the render world: a system window or an offscreen image standing in
// for one.
struct LentWindow {
  engine::Entity entity;
  // The offscreen image: whatever window entity is the primary one (or none).
  bool stands_for_primary = false;
  renderer::Window* window = nullptr;
  std::shared_ptr<renderer::RenderTarget> image;
  renderer::UiContext* ui = nullptr;  // drawn on top
};

// A main-thread resource of the render world while a host runs.
struct LentWindows {
  std::vector<LentWindow> windows;
};

// What Draw did, for Present and the host's report.
struct FrameDrawing {
  std::vector<renderer::Window*> acquired;  // to present
  std::vector<VkSemaphore> wait;
  std::vector<VkSemaphore> signal;
  std::uint64_t frames_drawn = 0;
  std::string last_failure;  // logged once until it changes
  bool failed = false;       // in this frame

  // Logs a failure once until it changes; whether it succeeded.
  bool report(const renderer::Result<void>& result);
};

// Main world: whether the render world's pipelines are compiled. The render world keeps it up to
// date when the app holds it (the app inserts it; the scene waits on it before showing itself).
struct PipelinesReady {
  bool ready = false;
};

// First in the render world's frame: the renderer's frame begins (its slot's previous frame is
// waited for), ahead of the uploads and passes recorded into it.
void begin_gpu_frame(std::optional<engine::MainThreadResMut<RenderDevice>> device,
                     engine::ResMut<FrameDrawing> drawing);

// Draw: every lent window's pass, then the frame's one submission. A window's image is acquired
// only after its content was found drawable. Not run in a frame whose update asked to exit.
void draw_frame(std::optional<engine::MainThreadResMut<RenderDevice>> device,
                std::optional<engine::MainThreadResMut<LentWindows>> lent,
                engine::Res<ExtractedFrame> frame, engine::Res<GpuAssetCache> cache,
                std::optional<engine::Res<ManualTextureViews>> manual_views,
                engine::ResMut<ViewTargets> targets, engine::ResMut<FrameDrawing> drawing);
// Present: the windows acquired in Draw show their images.
void present_frame(engine::ResMut<FrameDrawing> drawing);
// Present, after present_frame: pipelines are compiled when a pass first needs them, so none is
// waiting once the renderer has those of every lent window's format.
void update_pipelines_ready(engine::MainWorld main,
                            std::optional<engine::MainThreadResMut<RenderDevice>> device,
                            std::optional<engine::MainThreadResMut<LentWindows>> lent);

}  // namespace engine_window
