/*
 * Wires the capture systems into the main world and the render world. Both worlds receive a copy
 * of the same bridge, so a context published into its slot by the main world is seen by the render
 * world's prepare step.
 */
#include "plugins/gpu_capture/gpu_capture_plugin.h"

#include "engine_window/redraw.h"
#include "engine_window/render_plugin.h"
#include "plugins/gpu_capture/cursor_overlay.h"

namespace orvale::plugins::gpu_capture {

void GpuCapturePlugin::build(engine::App& app) const {
  GpuCaptureBridge bridge;
  // The wake is looked up while the plugin is built, so RedrawWake has to be in the world by then;
  // otherwise the slot stays without one.
  if (const auto* wake = app.world().get_resource<engine_window::RedrawWake>()) {
    bridge.slot->set_frame_wake(wake->signal);
  }
  app.insert_resource(bridge)
      .init_resource<GpuCaptureRegistry>()
      .init_resource<GpuCapturePendingMaterialRefresh>()
      .add_systems(engine::First, engine::fn<publish_capture_context>)
      .add_systems(engine::Update, engine::fn<trigger_material_refresh>)
      .add_systems(engine::Update, engine::fn<apply_cursor_states>);
  app.sub_app(engine::RenderApp)
      .insert_resource(bridge)
      .init_resource<GpuCaptureRenderRegistry>()
      .init_resource<GpuCaptureFreshFrameIds>()
      .init_resource<GpuCaptureFirstDrawn>()
      .add_systems(engine::ExtractSchedule,
                   engine::group(engine::fn<extract_render_registry>,
                                 engine::fn<sync_material_refresh_to_main_world>))
      .add_systems(engine::Render, engine::fn<prepare_gpu_textures>.in_set(engine::PrepareAssets))
      .add_systems(engine::Render, engine::fn<report_first_drawn_frames>.in_set(engine::Present));
}

}  // namespace orvale::plugins::gpu_capture
