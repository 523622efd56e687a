#pragma once

// Live captures of displays and windows shown on their panels: the registry of captures in the
// main world, the capture context's warm-up and the frames made panel textures in the render
// world, the refresh of the panels' materials and the desktop's cursor drawn on the panels.
//
//   app.add_plugins(GpuPanelMaterialPlugin{}, GpuCapturePlugin{});
//   register_capture(options, targets, image, material, registry, bridge.slot);

#include "engine/app.h"
#include "plugins/gpu_capture/capture_registry.h"
#include "plugins/gpu_capture/gpu_textures.h"

namespace orvale::plugins::gpu_capture {

struct GpuCapturePlugin {
  void build(engine::App& app) const;
};

}  // namespace orvale::plugins::gpu_capture
