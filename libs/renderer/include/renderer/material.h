#pragma once

// A mesh's material as the renderer draws it: a pipeline that whoever defines the material
// describes (its fragment stage and how it meets the target), the bytes of its uniform block and
// its texture. The renderer holds materials of its own: the unlit one and the standard one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "renderer/texture.h"

namespace renderer {

inline constexpr std::size_t max_uniform_size = 256;

// The fragment stage reads set 0: binding 0 the uniform block, 1 the texture (a sampled image),
// 2 the sampler, 3 the second texture; location 0 brings the texture coordinate from the
// renderer's vertex stage.
// Every pipeline tests depth; the target's pipelines are built on its first pass.
struct MaterialPipeline {
  std::string name;                            // in errors
  std::vector<std::uint32_t> fragment_shader;  // SPIR-V
  std::size_t uniform_size = 0;                // bytes, at most max_uniform_size
  bool blend = false;                          // mixed over the target by its alpha
  bool after_opaque = false;     // drawn after the opaque meshes, depth tested but not written
  bool cull_back_faces = false;  // triangles seen from behind are not drawn
};

// The bytes of a uniform block, held in place.
class UniformBlock {
 public:
  UniformBlock() = default;
  // Nothing when the bytes are more than max_uniform_size.
  static std::optional<UniformBlock> copy_of(std::span<const std::byte> bytes) {
    if (bytes.size() > max_uniform_size) return std::nullopt;
    UniformBlock block;
    if (!bytes.empty()) std::memcpy(block.bytes_.data(), bytes.data(), bytes.size());
    block.size_ = bytes.size();
    return block;
  }
  template <class T>
  requires(sizeof(T) <= max_uniform_size) static UniformBlock of(const T& value) {
    return *copy_of(std::as_bytes(std::span(&value, 1)));
  }
  std::span<const std::byte> bytes() const { return std::span(bytes_).first(size_); }

 private:
  std::array<std::byte, max_uniform_size> bytes_{};
  std::size_t size_ = 0;
};

struct Material {
  std::shared_ptr<const MaterialPipeline> pipeline;
  UniformBlock uniform;              // pipeline->uniform_size bytes
  std::shared_ptr<Texture> texture;  // none: the fallback image (opaque white)
  std::shared_ptr<Texture> second;   // drawn over the first by the shaders that read it; none: the
                                     // fallback image
};

// Base colour (16 bytes, linear) times the texture, blended by its alpha; `after_opaque`: over
// the opaque meshes without writing depth.
std::shared_ptr<const MaterialPipeline> unlit_pipeline(bool after_opaque);
Material unlit_material(glm::vec4 color, std::shared_ptr<Texture> texture = {},
                        bool after_opaque = false);

// The engine's standard material (48 bytes: base colour, emissive colour, alpha cut-off, unlit,
// opaque flags; engine::StandardParams): blended ones after the opaque meshes, and with back
// faces culled or not.
std::shared_ptr<const MaterialPipeline> standard_pipeline(bool after_opaque, bool cull_back_faces);

}  // namespace renderer
