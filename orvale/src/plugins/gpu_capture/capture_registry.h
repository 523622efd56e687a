#pragma once

// The running captures of the display panels: one entry per capture in the main world, each with
// the panel's image and material, the receiving end of its frame channel (shared with the render
// world), the slot its cursor is reported in with the cursor's image, and its thread, which is
// stopped and joined when the entry goes.

#include <cstdint>
#include <memory>
#include <vector>

#include "capture_targets/capture_targets.h"
#include "concurrency/channel.h"
#include "concurrency/latest.h"
#include "concurrency/worker.h"
#include "desktop/capture.h"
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
// The newest cursor state of a capture.
using CursorSlot = concurrency::Latest<desktop::CursorState>;

// Frames waiting for the render world at most; a capture never waits to hand one over.
inline constexpr std::size_t frame_channel_capacity = 2;

struct GpuCaptureEntry {
  engine::Handle<engine::Image> image;
  engine::Handle<GpuPanelMaterial> material;
  std::shared_ptr<FrameReceiver> receiver;
  std::shared_ptr<CursorSlot> cursor;
  engine::Handle<engine::Image> cursor_image;                // none until a cursor was reported
  std::shared_ptr<const desktop::CursorImage> cursor_shown;  // what cursor_image holds
  std::unique_ptr<concurrency::Worker> thread;  // stopped and joined first when the entry goes
};

struct GpuCaptureRegistry {
  std::vector<GpuCaptureEntry> entries;
};

// Starts the capture thread of a target (the primary display when the options name none) with
// the frame channel's sender; the thread waits for the context on the slot, then captures. The
// cursor, when shown, is published in `cursor` (none: not reported), each time waking the frame
// loop. None when there is nothing to capture.
std::unique_ptr<concurrency::Worker> start_display_capture(
    const capture_targets::CaptureOptions& options, const capture_targets::CaptureTargets& targets,
    FrameSender frames, std::shared_ptr<CaptureContextSlot> slot,
    std::shared_ptr<CursorSlot> cursor = nullptr);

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
