/*
 * Builds the record of one display panel: the sizes come from the window and its capture, and the
 * panel's mesh is made from the sizes and curvature just stored.
 */
#include "data/video_renderer_info.h"

#include "capture_targets/panel_size.h"
#include "data/curved_panel_mesh.h"

namespace orvale::data {

VideoRendererInfo video_renderer_info_for_target(engine::Handle<engine::Image> image,
                                                 engine::Assets<engine::Mesh>& meshes,
                                                 const common_kvo::RenderingWindow& window,
                                                 bool curved, float base_size, float curvature,
                                                 const capture_targets::CaptureTargets& targets,
                                                 std::ostream& out) {
  // This call also does the printing on out, so each panel built writes its sizes there.
  const capture_targets::PanelSizing sizing =
      capture_targets::panel_sizing(window, targets.capture_output_size(window), base_size, out);
  VideoRendererInfo info;
  info.rendering_window = window;
  info.image = std::move(image);
  info.rendering_size = {sizing.rendering_size.width, sizing.rendering_size.height};
  info.panel_size = sizing.panel_size;
  // The mesh is built from this stored value, so a flat panel gets 0 in both places, whatever
  // curvature was passed.
  info.curvature = curved ? curvature : 0.0f;
  info.mesh =
      meshes.add(build_curved_panel_mesh(info.panel_size.x, info.panel_size.y, info.curvature));
  return info;
}

}  // namespace orvale::data
