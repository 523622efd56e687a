#include "plugins/shutdown/shutdown_plugin.h"

#include <chrono>
#include <thread>

#include "engine/schedule.h"
#include "engine_window/redraw.h"
#include "logging/log_target.h"
#include "plugins/rendering_window_manager/display_panels.h"
#include "plugins/shutdown/exit_flags.h"

namespace orvale::plugins::shutdown {

using namespace std::chrono_literals;

spdlog::logger& shutdown_log() {
  static spdlog::logger& log = logging::log_target("orvale::plugins::shutdown");
  return log;
}

void ShutdownPlugin::build(engine::App& app) const {
  // The program installs it before its start; an application built without it gets it here.
  install_exit_signal_handler();
  // The signal wakes a frame loop that sleeps.
  if (const auto* found = app.world().get_resource<engine_window::RedrawWake>())
    wake_on_exit_request(found->signal);
  app.add_systems(engine::Update, engine::fn<request_app_exit_on_signal>)
      .add_systems(engine::Last, engine::fn<prepare_app_exit>);
}

void request_app_exit_on_signal(engine::MessageWriter<engine::AppExit> exits) {
  if (!exit_requested().exchange(false)) return;
  shutdown_log().info("Exit signal received; requesting AppExit");
  exits.write(engine::AppExit::success());
}

void prepare_app_exit(engine::MessageReader<engine::AppExit> exits,
                      std::optional<engine::ResMut<engine::Assets<engine::Image>>> images,
                      std::optional<engine::ResMut<engine::Assets<engine::Mesh>>> meshes,
                      std::optional<engine::ResMut<gpu_capture::GpuCaptureRegistry>> captures,
                      engine::Query<const data::VideoRendererInfo&> panels,
                      std::optional<engine::ResMut<passthrough::PassthroughCameraState>> cameras,
                      std::optional<engine::ResMut<ar_bridge::ArBridge>> bridge) {
  if (!bridge || exits.is_empty()) return;
  exits.clear();
  if (exit_prepared().exchange(true)) return;
  shutdown_log().info("Preparing orvale for exit");
  // The display panels and the passthrough threads stop before the bridge.
  if (images && meshes && captures) {
    for (const data::VideoRendererInfo& panel : panels)
      rendering_window_manager::despawn_display_panel(panel, **images, **meshes, **captures);
  }
  if (captures) gpu_capture::stop_all_captures(**captures);
  if (cameras) passthrough::stop_all_passthrough_captures(**cameras);
  shutdown_log().info("Shutting down AR bridge");
  ar_bridge::shutdown_ar_bridge(**bridge);
  std::this_thread::sleep_for(50ms);
}

}  // namespace orvale::plugins::shutdown
