#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace renderer {

namespace detail {
class GpuBuffer;
}

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 0.0f, 1.0f};
  glm::vec2 uv{0.0f};
};

// A triangle list.
struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
};

// A flat rectangle in the x-y plane centred on the origin, facing +z; texture coordinate (0, 0)
// at its top-left corner (-x, +y).
MeshData quad_mesh(float width, float height);

// Vertex and index buffers on the GPU, made by the Renderer.
class Mesh {
 public:
  std::uint32_t index_count() const { return index_count_; }
  // The buffer the vertices are in (the same one while refills fit).
  const void* vertex_storage() const { return vertices_.get(); }

 private:
  friend class Renderer;
  std::uint32_t index_count_ = 0;
  std::shared_ptr<detail::GpuBuffer> vertices_;
  std::shared_ptr<detail::GpuBuffer> indices_;
};

}  // namespace renderer
