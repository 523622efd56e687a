#pragma once

// Rays and their hits on triangles and boxes.

#include <cstddef>
#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Ray3d {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, -1.0f};  // unit length

  glm::vec3 at(float distance) const { return origin + direction * distance; }
};

struct RayHit {
  float distance = 0.0f;  // along the ray, from its origin
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};    // unit, facing the ray's origin
  glm::vec2 uv{0.0f};        // the mesh's texture coordinate at the hit, interpolated
  std::size_t triangle = 0;  // the index of the triangle hit
};

// Where a ray meets a triangle: its distance and the barycentric weights of the corners b and c
// (a weighs 1 − u − v).
struct TriangleHit {
  float distance = 0.0f;
  float u = 0.0f;
  float v = 0.0f;
};

// The ray's hit on the triangle (both faces count), when it lies in front of the origin.
std::optional<TriangleHit> ray_triangle_hit(const Ray3d& ray, glm::vec3 a, glm::vec3 b,
                                            glm::vec3 c);

// Distance to where the ray enters the box `center ± half_extents` placed in the world by
// `world_from_local`, 0 when the origin is inside; empty when it misses.
std::optional<float> ray_box_distance(const Ray3d& ray, glm::vec3 center, glm::vec3 half_extents,
                                      const glm::mat4& world_from_local);

}  // namespace engine
