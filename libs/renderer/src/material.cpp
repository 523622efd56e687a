/*
 * Hands out shared descriptions of the standard and unlit material pipelines. Each variant is made
 * once and returned by pointer from then on, which matters because PipelineLibrary finds built
 * pipelines by that pointer: a fresh description per call would get a fresh pipeline.
 */
#include "renderer/material.h"

#include <array>
#include <string>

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

std::shared_ptr<const MaterialPipeline> make_standard_pipeline(bool after_opaque, bool culled) {
  const auto words = *embedded_shader("standard_fragment");
  std::string name = after_opaque ? "standard_blended" : "standard";
  if (culled) name += "_culled";
  return std::make_shared<const MaterialPipeline>(
      MaterialPipeline{.name = std::move(name),
                       .fragment_shader = {words.begin(), words.end()},
                       .uniform_size = 3 * sizeof(glm::vec4),
                       .blend = after_opaque,
                       .after_opaque = after_opaque,
                       .cull_back_faces = culled});
}

}  // namespace

std::shared_ptr<const MaterialPipeline> standard_pipeline(bool after_opaque, bool cull_back_faces) {
  static const std::array<std::shared_ptr<const MaterialPipeline>, 4> all{
      make_standard_pipeline(false, false), make_standard_pipeline(false, true),
      make_standard_pipeline(true, false), make_standard_pipeline(true, true)};
  // The index follows the order of the initialiser above: blended without culling is 2 + 0 = 2,
  // blended with culling 2 + 1 = 3.
  return all[(after_opaque ? 2 : 0) + (cull_back_faces ? 1 : 0)];
}

std::shared_ptr<const MaterialPipeline> unlit_pipeline(bool after_opaque) {
  static const auto opaque = make_unlit_pipeline(false);
  static const auto blended = make_unlit_pipeline(true);
  return after_opaque ? blended : opaque;
}

Material unlit_material(glm::vec4 color, std::shared_ptr<Texture> texture, bool after_opaque) {
  return {unlit_pipeline(after_opaque), UniformBlock::of(color), std::move(texture)};
}

}  // namespace renderer
