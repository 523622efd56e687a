#pragma once

// The running captures of the display panels: one entry per capture in the main world, each with
// the panel's image and material, the receiving end of its frame channel (shared with the render
// world) and its thread, which is stopped and joined when the entry goes.

#include <cstdint>
#include <memory>
#include <vector>

#include "capture_targets/capture_targets.h"
#include "concurrency/channel.h"
#include "concurrency/worker.h"
#include "desktop/shared_capture_texture.h"
#include "engine_scene/assets.h"
#include "engine_scene/image.h"
#include "plugins/gpu_capture/capture_context.h"
#include "plugins/gpu_panel_material/gpu_panel_material.h"

namespace orvale::plugins::gpu_capture {

using gpu_panel_material::GpuPanelMaterial;

// One frame: the texture holds it.
struct CaptureFrameMessage {
  std::shared_ptr<desktop::SharedCaptureTexture> texture;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

using FrameReceiver = concurrency::Receiver<CaptureFrameMessage>;
using FrameSender = concurrency::Sender<CaptureFrameMessage>;

// Frames waiting for the render world at most; a capture never waits to hand one over.
inline constexpr std::size_t frame_channel_capacity = 2;

struct GpuCaptureEntry {
  engine::Handle<engine::Image> image;
  engine::Handle<GpuPanelMaterial> material;
  std::shared_ptr<FrameReceiver> receiver;
  std::unique_ptr<concurrency::Worker> thread;  // stopped and joined first when the entry goes
};

struct GpuCaptureRegistry {
  std::vector<GpuCaptureEntry> entries;
};

// Starts the capture thread of a target (the primary display when the options name none) with
// the frame channel's sender; the thread waits for the context on the slot, then captures. None
// when there is nothing to capture.
std::unique_ptr<concurrency::Worker> start_display_capture(
    const capture_targets::CaptureOptions& options, const capture_targets::CaptureTargets& targets,
    FrameSender frames, std::shared_ptr<CaptureContextSlot> slot);

// A capture for the panel's image and material, listed in the registry; false (nothing listed)
// when it did not start.
bool register_capture(const capture_targets::CaptureOptions& options,
                      const capture_targets::CaptureTargets& targets,
                      engine::Handle<engine::Image> image,
                      engine::Handle<GpuPanelMaterial> material, GpuCaptureRegistry& registry,
                      std::shared_ptr<CaptureContextSlot> slot);

// Ends and removes every capture of the image, the others keeping their order.
void remove_capture(GpuCaptureRegistry& registry, engine::AssetId<engine::Image> image);

// Ends and removes every capture, saying how many when there are any.
void stop_all_captures(GpuCaptureRegistry& registry);

}  // namespace orvale::plugins::gpu_capture
