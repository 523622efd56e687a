#pragma once

// Where a controller's beam meets a display panel, by the panel's own shape: the plane z = 0 of
// a flat panel, or the arc of a bent one (radius width / angle, centred at (0, 0, -radius),
// spanning the angle curvature × π), extruded along y.

#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "data/video_renderer_info.h"
#include "engine_scene/ray.h"

namespace orvale::plugins::openxr_controller {

struct PanelHit {
  float distance = 0.0f;  // along the beam, in the panel's local units
  glm::vec2 uv{0.0f};     // u from the -x edge, v from the -y edge
};

// The nearest hit beyond 0.05 on the panel; a panel without area is never hit.
std::optional<PanelHit> beam_panel_hit(const engine::Ray3d& beam, const glm::mat4& world_from_panel,
                                       glm::vec2 panel_size, float curvature);

// The display's pixel at a hit: u and v clamped to 0..1, over the larger of the display's and the
// capture's size.
glm::vec2 pointed_pixel(const PanelHit& hit, const data::VideoRendererInfo& panel);

}  // namespace orvale::plugins::openxr_controller
