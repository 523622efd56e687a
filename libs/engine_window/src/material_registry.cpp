#include "engine_window/material_registry.h"

#include <fmt/format.h>

namespace engine_window {

glm::vec4 shader_color(const engine::Color& color) {
  return color.linear;
}

void MaterialRegistry::add(std::string shader,
                           std::shared_ptr<const renderer::MaterialPipeline> pipeline) {
  pipelines_.insert_or_assign(std::move(shader), std::move(pipeline));
}

std::vector<std::shared_ptr<const renderer::MaterialPipeline>> MaterialRegistry::pipelines() const {
  std::vector<std::shared_ptr<const renderer::MaterialPipeline>> all;
  for (const auto& [shader, pipeline] : pipelines_)
    all.push_back(pipeline);
  return all;
}

renderer::Result<renderer::Material> MaterialRegistry::bind(
    std::string_view shader, std::span<const std::byte> uniform_block,
    std::shared_ptr<renderer::Texture> texture, std::shared_ptr<renderer::Texture> second) const {
  const auto found = pipelines_.find(shader);
  if (found == pipelines_.end()) {
    return std::unexpected(renderer::Error{fmt::format("the renderer has no shader '{}'", shader)});
  }
  const std::size_t expected = found->second->uniform_size;
  const auto block = uniform_block.size() == expected
                         ? renderer::UniformBlock::copy_of(uniform_block)
                         : std::nullopt;
  if (!block) {
    return std::unexpected(
        renderer::Error{fmt::format("the uniform block of shader '{}' has {} bytes, expected {}",
                                    shader, uniform_block.size(), expected)});
  }
  return renderer::Material{found->second, *block, std::move(texture), std::move(second)};
}

void register_material_pipeline(engine::App& app, std::string shader,
                                std::shared_ptr<const renderer::MaterialPipeline> pipeline) {
  app.sub_app(engine::RenderApp)
      .world()
      .resource_mut<MaterialRegistry>()
      .add(std::move(shader), std::move(pipeline));
}

}  // namespace engine_window
