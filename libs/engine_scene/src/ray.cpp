#include "engine_scene/ray.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine {

// Möller–Trumbore. The barycentric bounds give a little, so that a ray along the edge two
// triangles share hits one of them instead of falling through between both.
std::optional<TriangleHit> ray_triangle_hit(const Ray3d& ray, glm::vec3 a, glm::vec3 b,
                                            glm::vec3 c) {
  constexpr float kEpsilon = 1e-7f;
  constexpr float kEdge = 1e-5f;
  const glm::vec3 edge1 = b - a;
  const glm::vec3 edge2 = c - a;
  const glm::vec3 p = glm::cross(ray.direction, edge2);
  const float determinant = glm::dot(edge1, p);
  if (std::abs(determinant) < kEpsilon) return std::nullopt;
  const float inverse = 1.0f / determinant;
  const glm::vec3 t = ray.origin - a;
  const float u = glm::dot(t, p) * inverse;
  if (u < -kEdge || u > 1.0f + kEdge) return std::nullopt;
  const glm::vec3 q = glm::cross(t, edge1);
  const float v = glm::dot(ray.direction, q) * inverse;
  if (v < -kEdge || u + v > 1.0f + kEdge) return std::nullopt;
  const float distance = glm::dot(edge2, q) * inverse;
  if (!(distance > kEpsilon)) return std::nullopt;
  return TriangleHit{distance, std::clamp(u, 0.0f, 1.0f),
                     std::clamp(v, 0.0f, 1.0f - std::clamp(u, 0.0f, 1.0f))};
}

// The slab test in the box's own frame; distances stay those of the world ray.
std::optional<float> ray_box_distance(const Ray3d& ray, glm::vec3 center, glm::vec3 half_extents,
                                      const glm::mat4& world_from_local) {
  const glm::mat4 local_from_world = glm::inverse(world_from_local);
  const glm::vec3 origin = glm::vec3(local_from_world * glm::vec4(ray.origin, 1.0f)) - center;
  const glm::vec3 direction = glm::vec3(local_from_world * glm::vec4(ray.direction, 0.0f));
  float near = 0.0f;
  float far = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(direction[axis]) < 1e-12f) {
      if (std::abs(origin[axis]) > half_extents[axis]) return std::nullopt;
      continue;
    }
    float enter = (-half_extents[axis] - origin[axis]) / direction[axis];
    float leave = (half_extents[axis] - origin[axis]) / direction[axis];
    if (enter > leave) std::swap(enter, leave);
    near = std::max(near, enter);
    far = std::min(far, leave);
    if (!(near <= far)) return std::nullopt;
  }
  return near;
}

}  // namespace engine
