#pragma once

// What a display panel shows and how large it is: built when the panel is made, before its
// capture starts.

#include <cstdint>
#include <ostream>

#include <glm/vec2.hpp>

#include "capture_targets/capture_targets.h"
#include "common_kvo/rendering_window.h"
#include "engine_scene/assets.h"
#include "engine_scene/image.h"
#include "engine_scene/mesh.h"

namespace orvale::data {

// The marker of every display panel entity.
struct GpuVideoRenderer {};

// The component of a display panel.
struct VideoRendererInfo {
  common_kvo::RenderingWindow rendering_window;
  engine::Handle<engine::Image> image;  // the capture's texture
  engine::Handle<engine::Mesh> mesh;    // the curved panel, in the mesh store
  glm::uvec2 rendering_size{0};         // the capture's reported size, else the display's
  glm::vec2 panel_size{0.0f};           // scene units
  float curvature = 0.0f;               // 0 when flat
};

// The panel of `window`: sized from the display (its longer side 2/15 of `base_size`), with the
// size its capture reports (found among `targets`), its curved mesh added to `meshes`. Prints
// the capture's output size (or that no target was found) and the panel size on `out`.
VideoRendererInfo video_renderer_info_for_target(engine::Handle<engine::Image> image,
                                                 engine::Assets<engine::Mesh>& meshes,
                                                 const common_kvo::RenderingWindow& window,
                                                 bool curved, float base_size, float curvature,
                                                 const capture_targets::CaptureTargets& targets,
                                                 std::ostream& out);

}  // namespace orvale::data
