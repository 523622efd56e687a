/*
 * Builds a rectangle, checks mesh data, casts rays at triangles and gives entities their bounds.
 * Throughout, empty `indices` mean that each three successive positions form a triangle.
 * `cast_ray` doesn't depend on `validate` having run: it skips triangles with bad indices and
 * reports a zero uv if the texture coordinates don't match the positions. `calculate_bounds`
 * supplies the `Aabb` that picking uses to pass over a mesh cheaply.
 */
#include "engine_scene/mesh.h"

#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine {

Mesh Mesh::rectangle(float width, float height) {
  const float x = width / 2;
  const float y = height / 2;
  Mesh mesh;
  mesh.positions = {{-x, y, 0}, {x, y, 0}, {x, -y, 0}, {-x, -y, 0}};
  mesh.normals.assign(4, glm::vec3(0, 0, 1));
  mesh.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Both triangles run counter-clockwise seen from +z, matching the normals.
  mesh.indices = {3, 2, 1, 3, 1, 0};
  return mesh;
}

Result<> Mesh::validate() const {
  if (normals.size() != positions.size() || uvs.size() != positions.size()) {
    return fail(fmt::format("a mesh of {} positions has {} normals and {} texture coordinates",
                            positions.size(), normals.size(), uvs.size()));
  }
  const std::size_t corners = indices.empty() ? positions.size() : indices.size();
  if (corners % 3 != 0) return fail(fmt::format("{} corners make no whole triangles", corners));
  for (std::uint32_t index : indices) {
    if (index >= positions.size()) {
      return fail(fmt::format("index {} beyond the {} positions", index, positions.size()));
    }
  }
  return {};
}

std::size_t Mesh::triangle_count() const {
  return (indices.empty() ? positions.size() : indices.size()) / 3;
}

std::optional<RayHit> Mesh::cast_ray(const Ray3d& ray, const glm::mat4& world_from_local) const {
  // The ray in the mesh's own space; distances are measured again in the world.
  const glm::mat4 local_from_world = glm::inverse(world_from_local);
  // w = 0 leaves translation out. The direction is not renormalised, so the ray parameter means
  // the same in both spaces: under a scale of 2 a unit direction shrinks to 0.5, and a hit 10
  // units away in the world is still found at 10.
  const glm::vec3 direction = glm::vec3(local_from_world * glm::vec4(ray.direction, 0.0f));
  const Ray3d local{glm::vec3(local_from_world * glm::vec4(ray.origin, 1.0f)), direction};
  std::optional<TriangleHit> nearest;
  std::size_t nearest_triangle = 0;
  auto vertex_of = [&](std::size_t i) -> std::optional<std::size_t> {
    const std::size_t vertex = indices.empty() ? i : indices[i];
    if (vertex >= positions.size()) return std::nullopt;
    return vertex;
  };
  for (std::size_t triangle = 0; triangle < triangle_count(); ++triangle) {
    const auto a = vertex_of(3 * triangle);
    const auto b = vertex_of(3 * triangle + 1);
    const auto c = vertex_of(3 * triangle + 2);
    if (!a || !b || !c) continue;
    const auto hit = ray_triangle_hit(local, positions[*a], positions[*b], positions[*c]);
    if (hit && (!nearest || hit->distance < nearest->distance)) {
      nearest = hit;
      nearest_triangle = triangle;
    }
  }
  if (!nearest) return std::nullopt;
  const std::size_t a = *vertex_of(3 * nearest_triangle);
  const std::size_t b = *vertex_of(3 * nearest_triangle + 1);
  const std::size_t c = *vertex_of(3 * nearest_triangle + 2);
  const glm::vec3 point =
      glm::vec3(world_from_local * glm::vec4(local.at(nearest->distance), 1.0f));
  const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
  // Normals take the inverse transpose of the model matrix; the plain matrix would tilt them off
  // the surface under uneven scale.
  glm::vec3 normal = glm::normalize(glm::transpose(glm::mat3(local_from_world)) * face);
  // Turned against the ray, so a triangle hit from behind also reports a normal facing the viewer.
  if (glm::dot(normal, ray.direction) > 0) normal = -normal;
  glm::vec2 uv{0.0f};
  if (uvs.size() == positions.size()) {
    // `u` and `v` weight corners b and c, and a gets the rest: 0.2 and 0.3 leave 0.5.
    uv = uvs[a] * (1.0f - nearest->u - nearest->v) + uvs[b] * nearest->u + uvs[c] * nearest->v;
  }
  return RayHit{glm::length(point - ray.origin), point, normal, uv, nearest_triangle};
}

void calculate_bounds(Query<Entity, const Mesh3d&, const Aabb*> meshes,
                      MessageReader<AssetEvent<Mesh>> changes, Res<Assets<Mesh>> assets,
                      Commands commands) {
  std::unordered_set<AssetId<Mesh>> changed;
  for (const AssetEvent<Mesh>& event : changes.read()) {
    if (event.kind != AssetEvent<Mesh>::Kind::removed) changed.insert(event.id);
  }
  for (auto [entity, shown, box] : meshes) {
    // An entity without a box is tried on each run, which covers meshes that are not available
    // yet; one with a box is redone only after an event for its mesh.
    if (box && (changed.empty() || !changed.contains(shown.mesh.id()))) continue;
    const Mesh* mesh = assets->get(shown.mesh);
    if (!mesh) continue;
    if (const std::optional<Aabb> computed = mesh->compute_aabb()) {
      commands.entity(entity).insert(*computed);
    }
  }
}

}  // namespace engine
