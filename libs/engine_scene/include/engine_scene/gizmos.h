#pragma once

// Gizmos: lines drawn for one frame. Systems draw through `ResMut<Gizmos>`; the renderer draws
// what was recorded, and the buffer is emptied at the start of the next frame (First). While the
// configuration is disabled, drawing records nothing.

#include <numbers>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine_scene/color.h"

namespace engine {

class App;

struct GizmoConfig {
  bool enabled = true;
  float line_width = 2.0f;  // in logical pixels
  bool depth_test = true;
};

struct GizmoLine {
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  Color color;
};

class Gizmos {
 public:
  static constexpr int kCircleSegments = 32;

  GizmoConfig config;

  void line(glm::vec3 from, glm::vec3 to, Color color);
  // Segments through the points in order.
  void polyline(std::span<const glm::vec3> points, Color color);
  // A circle about the axis `rotation` turns +Z to.
  void circle(glm::vec3 center, glm::quat rotation, float radius, Color color,
              int segments = kCircleSegments);
  // Three circles about the x, y and z axes.
  void sphere(glm::vec3 center, float radius, Color color, int segments = kCircleSegments);

  std::span<const GizmoLine> lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  std::vector<GizmoLine> lines_;
};

struct GizmoPlugin {
  void build(App& app) const;
};

}  // namespace engine
