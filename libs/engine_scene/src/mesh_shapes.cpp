// The solid shapes: boxes, cylinders and spheres, their fronts facing out.

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine_scene/mesh.h"

namespace engine {
namespace {

std::uint32_t add_vertex(Mesh& mesh, glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
  mesh.positions.push_back(position);
  mesh.normals.push_back(normal);
  mesh.uvs.push_back(uv);
  return static_cast<std::uint32_t>(mesh.positions.size() - 1);
}

// One face of a box: `u` × `v` is its normal; `u` and `v` are half its sides.
void add_face(Mesh& mesh, glm::vec3 centre, glm::vec3 u, glm::vec3 v) {
  const glm::vec3 normal = glm::normalize(glm::cross(u, v));
  const std::uint32_t first = add_vertex(mesh, centre - u - v, normal, {0, 1});
  add_vertex(mesh, centre + u - v, normal, {1, 1});
  add_vertex(mesh, centre + u + v, normal, {1, 0});
  add_vertex(mesh, centre - u + v, normal, {0, 0});
  // The corners run counter-clockwise seen from the normal's side, and the two triangles share the
  // diagonal from first to third.
  mesh.indices.insert(mesh.indices.end(),
                      {first, first + 1, first + 2, first, first + 2, first + 3});
}

// Needs a unit vector. +z maps to (0.5, 0.5), the top pole has v = 0, and u wraps round at -z. The
// clamp keeps a rounded 1.0000001 from turning `asin` into NaN.
glm::vec2 sphere_uv(glm::vec3 n) {
  return {0.5f + std::atan2(n.x, n.z) / glm::two_pi<float>(),
          0.5f - std::asin(std::clamp(n.y, -1.0f, 1.0f)) / glm::pi<float>()};
}

}  // namespace

Mesh Mesh::cuboid(glm::vec3 size) {
  const glm::vec3 h = size / 2.0f;
  const glm::vec3 x(h.x, 0, 0), y(0, h.y, 0), z(0, 0, h.z);
  Mesh mesh;
  // Each pair is ordered so that its cross product points outwards, here -z × y = x; swapping the
  // two would turn the face inside out. Faces share no vertices, as each needs its own normal: 24
  // vertices and 36 indices in all.
  add_face(mesh, x, -z, y);
  add_face(mesh, -x, z, y);
  add_face(mesh, y, x, -z);
  add_face(mesh, -y, x, z);
  add_face(mesh, z, x, y);
  add_face(mesh, -z, -x, y);
  return mesh;
}

Mesh Mesh::cylinder(float radius, float height, std::uint32_t sides) {
  const float top = height / 2;
  Mesh mesh;
  // The wall: a column of two vertices per step round, the first repeated at the seam.
  for (std::uint32_t i = 0; i <= sides; ++i) {
    const float angle = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
    const glm::vec3 out(std::sin(angle), 0, std::cos(angle));
    const float u = static_cast<float>(i) / static_cast<float>(sides);
    add_vertex(mesh, out * radius - glm::vec3(0, top, 0), out, {u, 1});
    add_vertex(mesh, out * radius + glm::vec3(0, top, 0), out, {u, 0});
  }
  for (std::uint32_t i = 0; i < sides; ++i) {
    // Even indices are the bottom ring, odd ones the top: step 1 joins 2, 3, 4 and 5 as triangles
    // 2-4-5 and 2-5-3. Thanks to the repeated column the last step needs no wrapping.
    const std::uint32_t b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    mesh.indices.insert(mesh.indices.end(), {b0, b1, t1, b0, t1, t0});
  }
  // The ends: a fan about each centre.
  for (const float y : {top, -top}) {
    const glm::vec3 normal(0, y > 0 ? 1.0f : -1.0f, 0);
    // The ends have vertices of their own because their normals point along y. With 4 sides the
    // wall takes vertices 0 to 9, the top centre is 10 and the bottom centre 16.
    const std::uint32_t centre = add_vertex(mesh, {0, y, 0}, normal, {0.5f, 0.5f});
    for (std::uint32_t i = 0; i <= sides; ++i) {
      const float angle = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
      const glm::vec2 round(std::sin(angle), std::cos(angle));
      add_vertex(mesh, {round.x * radius, y, round.y * radius}, normal,
                 {0.5f + round.x / 2, 0.5f - round.y / 2});
    }
    for (std::uint32_t i = 0; i < sides; ++i) {
      const std::uint32_t a = centre + 1 + i, b = centre + 2 + i;
      // The rim runs counter-clockwise seen from above but clockwise from below, so the bottom
      // swaps two corners to face down.
      if (y > 0) {
        mesh.indices.insert(mesh.indices.end(), {centre, a, b});
      } else {
        mesh.indices.insert(mesh.indices.end(), {centre, b, a});
      }
    }
  }
  return mesh;
}

Mesh Mesh::icosphere(float radius, std::uint32_t subdivisions) {
  // With the golden ratio here, the twelve points are the corners of a regular icosahedron.
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<glm::vec3> points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                   {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                   {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (glm::vec3& p : points)
    p = glm::normalize(p);
  std::vector<std::uint32_t> faces = {0, 11, 5, 0, 5,  1,  0,  1,  7,  0,  7, 10, 0, 10, 11,
                                      1, 5,  9, 5, 11, 4,  11, 10, 2,  10, 7, 6,  7, 1,  8,
                                      3, 9,  4, 3, 4,  2,  3,  2,  6,  3,  6, 8,  3, 8,  9,
                                      4, 9,  5, 2, 4,  11, 6,  2,  10, 8,  6, 7,  9, 8,  1};
  for (std::uint32_t round = 0; round < subdivisions; ++round) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> middles;
    const auto middle = [&](std::uint32_t a, std::uint32_t b) {
      // Neighbouring faces walk their shared edge in opposite directions; ordering the pair gives
      // both the same key, so the midpoint is created once.
      const auto key = std::minmax(a, b);
      auto [it, added] = middles.try_emplace(key, static_cast<std::uint32_t>(points.size()));
      // The new point lands at the index just stored in the map, the size before the push.
      // Normalising lifts it from the chord onto the unit sphere.
      if (added) points.push_back(glm::normalize(points[a] + points[b]));
      return it->second;
    };
    std::vector<std::uint32_t> split;
    split.reserve(faces.size() * 4);
    for (std::size_t f = 0; f < faces.size(); f += 3) {
      const std::uint32_t a = faces[f], b = faces[f + 1], c = faces[f + 2];
      const std::uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
      // One triangle per corner and one in the middle, all with the parent's winding. Faces go 20,
      // 80, 320 as vertices go 12, 42, 162.
      split.insert(split.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    faces = std::move(split);
  }
  Mesh mesh;
  for (const glm::vec3& n : points)
    add_vertex(mesh, n * radius, n, sphere_uv(n));
  mesh.indices = std::move(faces);
  return mesh;
}

}  // namespace engine
