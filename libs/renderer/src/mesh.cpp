/*
 * Builds a flat rectangle centred on the origin and facing +z.
 */
#include "renderer/mesh.h"

namespace renderer {

MeshData quad_mesh(float width, float height) {
  float x = width / 2.0f;
  float y = height / 2.0f;
  glm::vec3 normal{0.0f, 0.0f, 1.0f};
  // Texture v grows downwards. Both triangles wind counter-clockwise seen from +z, so back-face
  // culling keeps them from that side.
  return MeshData{{{{-x, y, 0.0f}, normal, {0.0f, 0.0f}},
                   {{x, y, 0.0f}, normal, {1.0f, 0.0f}},
                   {{x, -y, 0.0f}, normal, {1.0f, 1.0f}},
                   {{-x, -y, 0.0f}, normal, {0.0f, 1.0f}}},
                  {0, 3, 2, 0, 2, 1}};
}

}  // namespace renderer
