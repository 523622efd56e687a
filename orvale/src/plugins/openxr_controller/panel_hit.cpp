/*
 * Finds where a beam meets a flat or curved panel and which pixel it points at. beam_panel_hit
 * moves the beam into the panel's own frame and lets flat_hit or arc_hit return the distance and a
 * uv within 0 to 1; pointed_pixel scales that uv by the panel's pixel size.
 */
#include "plugins/openxr_controller/panel_hit.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/matrix.hpp>

namespace orvale::plugins::openxr_controller {
namespace {

constexpr float kNearest = 0.05f;

std::optional<PanelHit> flat_hit(glm::vec3 o, glm::vec3 d, glm::vec2 size) {
  if (std::abs(d.z) < 1e-6f) return std::nullopt;
  const float t = -o.z / d.z;
  if (!(t > kNearest)) return std::nullopt;
  const glm::vec3 p = o + d * t;
  if (std::abs(p.x) > size.x / 2 || std::abs(p.y) > size.y / 2) return std::nullopt;
  return PanelHit{t, {(p.x + size.x / 2) / size.x, (p.y + size.y / 2) / size.y}};
}

std::optional<PanelHit> arc_hit(glm::vec3 o, glm::vec3 d, glm::vec2 size, float angle) {
  // Makes the arc as long as the flat panel is wide: width 2 at curvature 0.5 gives angle 1.571
  // and radius 1.273. A hit at phi 0.393 then has u = 0.393 / 1.571 + 0.5 = 0.75.
  const float radius = size.x / angle;
  // Shifts z so that the circle's centre, at z = -radius, becomes the origin.
  const float z = o.z + radius;
  const float a = d.x * d.x + d.z * d.z;
  const float b = 2 * (o.x * d.x + z * d.z);
  const float c = o.x * o.x + z * z - radius * radius;
  if (std::abs(a) < 1e-6f) return std::nullopt;
  const float discriminant = b * b - 4 * a * c;
  if (discriminant < 0) return std::nullopt;
  const float root = std::sqrt(discriminant);
  // Nearer first; a crossing off the arc (the circle's open half) lets the beam on to the other.
  for (const float t : {(-b - root) / (2 * a), (-b + root) / (2 * a)}) {
    if (!(t > kNearest)) continue;
    const glm::vec3 p = o + d * t;
    const float phi = std::atan2(p.x, z + t * d.z);
    if (std::abs(p.y) > size.y / 2 || std::abs(phi) > angle / 2) continue;
    return PanelHit{t, {phi / angle + 0.5f, (p.y + size.y / 2) / size.y}};
  }
  return std::nullopt;
}

}  // namespace

std::optional<PanelHit> beam_panel_hit(const engine::Ray3d& beam, const glm::mat4& world_from_panel,
                                       glm::vec2 panel_size, float curvature) {
  constexpr float kEpsilon = 1.1920929e-7f;
  // Written so that NaN is refused too; the sizes are divisors further on.
  if (!(panel_size.x > kEpsilon && panel_size.y > kEpsilon)) return std::nullopt;
  const glm::mat4 panel_from_world = glm::inverse(world_from_panel);
  const glm::vec3 o = glm::vec3(panel_from_world * glm::vec4(beam.origin, 1.0f));
  const glm::vec3 d = glm::normalize(glm::vec3(panel_from_world * glm::vec4(beam.direction, 0.0f)));
  const float angle = std::clamp(curvature, 0.0f, 1.0f) * glm::pi<float>();
  // At curvature 0 the radius in arc_hit would be a division by 0.
  if (angle < 0.0001f) return flat_hit(o, d, panel_size);
  return arc_hit(o, d, panel_size, angle);
}

glm::vec2 pointed_pixel(const PanelHit& hit, const data::VideoRendererInfo& panel) {
  // The larger of window and rendering size counts, for each axis on its own.
  const float width = static_cast<float>(
      std::max<std::uint32_t>(panel.rendering_window.width, panel.rendering_size.x));
  const float height = static_cast<float>(
      std::max<std::uint32_t>(panel.rendering_window.height, panel.rendering_size.y));
  return {std::clamp(hit.uv.x, 0.0f, 1.0f) * width, std::clamp(hit.uv.y, 0.0f, 1.0f) * height};
}

}  // namespace orvale::plugins::openxr_controller
