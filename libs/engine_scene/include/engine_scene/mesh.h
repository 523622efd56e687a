#pragma once

// Triangle meshes: positions, normals and texture coordinates per vertex, and 32-bit indices
// (three per triangle, counter-clockwise seen from the front; without indices every three
// vertices make one). An entity shows a mesh
// with `Mesh3d`; its `Aabb` follows the mesh (computed when missing, and again whenever the mesh
// asset is modified).

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/commands.h"
#include "engine/error.h"
#include "engine_scene/assets.h"
#include "engine_scene/bounds.h"
#include "engine_scene/ray.h"

namespace engine {

struct Mesh {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;

  // A rectangle in the x-y plane centred on the origin, facing +z; texture coordinate (0, 0) at
  // its top-left corner (−x, +y).
  static Mesh rectangle(float width, float height);
  // Centred on the origin, `size` its full extents; each face its own four corners.
  static Mesh cuboid(glm::vec3 size);
  // Along y, centred on the origin, with `sides` faces round and both ends closed.
  static Mesh cylinder(float radius, float height, std::uint32_t sides);
  // An icosahedron's faces split in four `subdivisions` times, pushed out onto the sphere.
  static Mesh icosphere(float radius, std::uint32_t subdivisions);

  // Normals and texture coordinates one per position, whole triangles, indices in range.
  Result<> validate() const;
  std::size_t triangle_count() const;
  std::optional<Aabb> compute_aabb() const { return Aabb::enclosing(positions); }

  // The nearest hit of a world ray on the mesh placed by `world_from_local` (both faces count),
  // with the texture coordinate there (0, 0 when the mesh has none).
  std::optional<RayHit> cast_ray(const Ray3d& ray, const glm::mat4& world_from_local) const;
};

struct Mesh3d {
  Handle<Mesh> mesh;
};

inline constexpr SystemSet CalculateBounds{"CalculateBounds"};

// Gives mesh entities without an Aabb the box of their mesh, and renews it when the mesh changed.
void calculate_bounds(Query<Entity, const Mesh3d&, const Aabb*> meshes,
                      MessageReader<AssetEvent<Mesh>> changes, Res<Assets<Mesh>> assets,
                      Commands commands);

}  // namespace engine
