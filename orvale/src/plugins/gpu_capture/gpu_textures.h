#pragma once

// The capture context published from the main world as soon as the host's GPU context is there
// (the captures start while the window, the UI and the pipelines are made), and the render
// world's side of the captures: the newest frame of every capture made the panel image's texture
// (imported once per shared texture where the device samples host memory, copied into the
// panel's texture otherwise), and the hand-over of the refreshed images to the main world, whose
// update touches their panels' materials.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/extracted_frame.h"
#include "engine_window/gpu_assets.h"
#include "engine_window/redraw.h"
#include "engine_window/render_frame.h"
#include "plugins/gpu_capture/capture_registry.h"

namespace orvale::plugins::gpu_capture {

// Main world: images whose panel material must be prepared again.
struct GpuCapturePendingMaterialRefresh {
  std::set<std::uint64_t> ids;
};

// Render world: the registry's images and frame receivers, copied every frame.
struct GpuCaptureRenderRegistry {
  struct Entry {
    engine::AssetId<engine::Image> image;
    std::shared_ptr<FrameReceiver> receiver;
  };
  std::vector<Entry> entries;
};

// Render world: the images given a new texture in this frame, and how many so far.
struct GpuCaptureFreshFrameIds {
  std::set<std::uint64_t> ids;
  std::uint64_t textures_made = 0;
  std::uint64_t frames_taken = 0;  // updates that took a new frame of a capture
};

// Render world: the images whose first drawn frame was reported, and the frames drawn when last
// looked at.
struct GpuCaptureFirstDrawn {
  std::set<std::uint64_t> reported;
  std::uint64_t frames_drawn = 0;
};

// Said once per capture when a frame that drew its panel with a captured frame was submitted.
inline constexpr const char* first_drawn_line = "First captured frame drawn on a panel";

// Publishes the context of the renderer's device (once; a published context is kept).
void setup_gpu_capture(CaptureContextSlot& slot, const renderer::GpuContext& device);

// Main world, First: publishes the context once the host's GPU context is there.
void publish_capture_context(std::optional<engine::Res<engine_window::RenderGpuContext>> gpu,
                             engine::Res<GpuCaptureBridge> bridge);

// Extract: the registry's copy for the render world.
void extract_render_registry(
    engine::Extract<std::optional<engine::Res<GpuCaptureRegistry>>> registry,
    engine::ResMut<GpuCaptureRenderRegistry> render_registry);

// Extract: the images refreshed in the last render frame, for the main world's update.
void sync_material_refresh_to_main_world(engine::MainWorld main,
                                         engine::Res<GpuCaptureFreshFrameIds> fresh);

// Render, PrepareAssets: the newest frame of every capture.
void prepare_gpu_textures(
    std::optional<engine::MainThreadResMut<engine_window::RenderDevice>> device,
    std::optional<engine::Res<GpuCaptureRenderRegistry>> registry,
    engine::Res<GpuCaptureBridge> bridge, engine::ResMut<engine_window::GpuAssetCache> cache,
    engine::ResMut<GpuCaptureFreshFrameIds> fresh,
    engine::ResMut<engine_window::TextureContentChanged> content);

// Render, Present: the first frame drawn with each capture's texture on a panel is logged.
void report_first_drawn_frames(engine::Res<GpuCaptureRenderRegistry> registry,
                               engine::Res<engine_window::ExtractedFrame> frame,
                               engine::Res<engine_window::FrameDrawing> drawing,
                               engine::Res<engine_window::GpuAssetCache> cache,
                               engine::ResMut<GpuCaptureFirstDrawn> first);

// Update: the materials of the refreshed images are touched, so that they are prepared again.
void trigger_material_refresh(engine::Res<GpuCaptureRegistry> registry,
                              engine::ResMut<GpuCapturePendingMaterialRefresh> pending,
                              engine::ResMut<engine::Assets<GpuPanelMaterial>> materials);

}  // namespace orvale::plugins::gpu_capture
