#pragma once

// Live textures (display captures, a camera) fed from worker threads: the GPU texture of an image
// handle is filled straight from the newest frame of a renderer::FrameStream, in the render
// world's PrepareAssets, without touching Assets<Image> and without a copy by the CPU on the
// frame's thread. The texture is replaced only when the frame size changes. A worker makes its
// stream on the context of RenderGpuContext, which a host publishes while it runs.

#include <memory>
#include <optional>
#include <vector>

#include <vulkan/vulkan.h>

#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/gpu_assets.h"
#include "engine_window/redraw.h"
#include "engine_window/render_frame.h"
#include "renderer/frame_stream.h"

namespace engine_window {

struct StreamedTexture {
  engine::Handle<engine::Image> image;
  std::shared_ptr<renderer::FrameStream> stream;
  VkFormat format = VK_FORMAT_B8G8R8A8_SRGB;  // of the worker's texels
};

// Main world; copied into the render world whenever it changes.
struct StreamedTextures {
  std::vector<StreamedTexture> entries;
};

void upload_streamed_textures(std::optional<engine::MainThreadResMut<RenderDevice>> device,
                              std::optional<engine::Res<StreamedTextures>> streamed,
                              engine::ResMut<GpuAssetCache> cache,
                              engine::ResMut<TextureContentChanged> content);

}  // namespace engine_window
