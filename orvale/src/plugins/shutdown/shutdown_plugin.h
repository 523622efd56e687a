#pragma once

// The orderly end of the engine: a console signal (Ctrl-C, SIGTERM) becomes an application-exit
// message, and the first exit message of the process, whoever wrote it, releases what the engine
// holds outside the game engine before the frame loop stops.

#include <optional>

#include <spdlog/logger.h>

#include "ar_bridge/ar_bridge.h"
#include "data/video_renderer_info.h"
#include "engine/app.h"
#include "engine/messages.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "engine_scene/assets.h"
#include "engine_scene/image.h"
#include "engine_scene/mesh.h"
#include "plugins/gpu_capture/capture_registry.h"
#include "plugins/passthrough/passthrough_plugin.h"

namespace orvale::plugins::shutdown {

struct ShutdownPlugin {
  void build(engine::App& app) const;
};

// Update: one exit message when the console signalled since the last frame.
void request_app_exit_on_signal(engine::MessageWriter<engine::AppExit> exits);

// Last, so an exit written anywhere in the frame (the menu's Exit in the UI pass) is seen: on
// the first exit message of the process, tears the display panels down, stops the captures
// left and the camera captures, then shuts the tracking bridge down (waiting at most 50 ms for its
// thread) and gives the workers another 50 ms. Does nothing without the bridge.
void prepare_app_exit(engine::MessageReader<engine::AppExit> exits,
                      std::optional<engine::ResMut<engine::Assets<engine::Image>>> images,
                      std::optional<engine::ResMut<engine::Assets<engine::Mesh>>> meshes,
                      std::optional<engine::ResMut<gpu_capture::GpuCaptureRegistry>> captures,
                      engine::Query<const data::VideoRendererInfo&> panels,
                      std::optional<engine::ResMut<passthrough::PassthroughCameraState>> cameras,
                      std::optional<engine::ResMut<ar_bridge::ArBridge>> bridge);

// "orvale::plugins::shutdown".
spdlog::logger& shutdown_log();

}  // namespace orvale::plugins::shutdown
