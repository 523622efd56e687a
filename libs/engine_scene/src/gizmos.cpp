/*
 * Collects coloured line segments for one frame. The shapes all break down into calls to `line`,
 * which is where `config.enabled` is checked, and the list is cleared in First, so a gizmo has to
 * be drawn again each frame to stay visible.
 */
#include "engine_scene/gizmos.h"

#include <algorithm>
#include <cmath>

#include "engine/app.h"

namespace engine {

void Gizmos::line(glm::vec3 from, glm::vec3 to, Color color) {
  if (config.enabled) lines_.push_back({from, to, color});
}

void Gizmos::polyline(std::span<const glm::vec3> points, Color color) {
  // Starting at 1 means that an empty span or a single point draws nothing.
  for (std::size_t i = 1; i < points.size(); ++i)
    line(points[i - 1], points[i], color);
}

void Gizmos::circle(glm::vec3 center, glm::quat rotation, float radius, Color color, int segments) {
  segments = std::max(segments, 3);
  auto at = [&](int i) {
    const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / segments;
    return center + rotation * glm::vec3(radius * std::cos(angle), radius * std::sin(angle), 0);
  };
  for (int i = 0; i < segments; ++i)
    line(at(i), at(i + 1), color);
}

void Gizmos::sphere(glm::vec3 center, float radius, Color color, int segments) {
  // An unrotated circle lies in the XY plane, so a quarter turn about Y gives the YZ plane and one
  // about X gives XZ.
  const float quarter = std::numbers::pi_v<float> / 2;
  circle(center, glm::angleAxis(quarter, glm::vec3(0, 1, 0)), radius, color, segments);
  circle(center, glm::angleAxis(quarter, glm::vec3(1, 0, 0)), radius, color, segments);
  circle(center, glm::quat(1, 0, 0, 0), radius, color, segments);
}

void GizmoPlugin::build(App& app) const {
  app.init_resource<Gizmos>().add_systems(
      First, named("clear_gizmos", [](ResMut<Gizmos> gizmos) { gizmos->clear(); }));
}

}  // namespace engine
