/*
 * Pairs one shared pipeline, built on first use, with a new uniform block and the caller's texture
 * for each material.
 */
#include "test_material.h"

namespace renderer::testing {

std::shared_ptr<const MaterialPipeline> corner_cut_pipeline() {
  static const auto pipeline = [] {
    // The optional is dereferenced directly, so test_shader must know this name.
    const auto words = *test_shader("corner_cut");
    return std::make_shared<const MaterialPipeline>(
        MaterialPipeline{.name = "corner_cut",
                         .fragment_shader = {words.begin(), words.end()},
                         .uniform_size = sizeof(CornerCutParams)});
  }();
  return pipeline;
}

Material corner_cut_material(std::shared_ptr<Texture> texture, float corner) {
  return {corner_cut_pipeline(), UniformBlock::of(CornerCutParams{corner}), std::move(texture)};
}

}  // namespace renderer::testing
