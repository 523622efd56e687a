#include "renderer/material.h"

#include "renderer/shaders.h"

namespace renderer {
namespace {

std::shared_ptr<const MaterialPipeline> make_unlit_pipeline(bool after_opaque) {
  const auto words = *embedded_shader("unlit_fragment");
  return std::make_shared<const MaterialPipeline>(
      MaterialPipeline{.name = after_opaque ? "unlit_blended" : "unlit",
                       .fragment_shader = {words.begin(), words.end()},
                       .uniform_size = sizeof(glm::vec4),
                       .blend = true,
                       .after_opaque = after_opaque});
}

}  // namespace

std::shared_ptr<const MaterialPipeline> unlit_pipeline(bool after_opaque) {
  static const auto opaque = make_unlit_pipeline(false);
  static const auto blended = make_unlit_pipeline(true);
  return after_opaque ? blended : opaque;
}

Material unlit_material(glm::vec4 color, std::shared_ptr<Texture> texture, bool after_opaque) {
  return {unlit_pipeline(after_opaque), UniformBlock::of(color), std::move(texture)};
}

}  // namespace renderer
