/*
 * Builds the panel material's values and its one shared pipeline. Panels made through the plugin
 * and panels handed straight to the renderer by renderer_panel both use the pipeline from
 * panel_pipeline.
 */
#include "plugins/gpu_panel_material/gpu_panel_material.h"

#include <cmath>

#include "engine_scene/material.h"
#include "engine_window/render_plugin.h"
#include "plugins/gpu_panel_material/panel_shader.h"

namespace orvale::plugins::gpu_panel_material {

float panel_aspect(glm::vec2 panel_size) {
  constexpr float flat = 1.1920929e-7f;
  // A panel 1.6 wide and 0.9 high gives about 1.78. A zero, negative or NaN height fails the
  // comparison and gives 1, so there is no division by zero.
  return panel_size.y > flat ? panel_size.x / panel_size.y : 1.0f;
}

GpuPanelMaterial panel_material(glm::vec2 panel_size, std::optional<float> corner_radius,
                                engine::Handle<engine::Image> texture) {
  constexpr float default_corner_radius = 0.015f;
  GpuPanelMaterial material;
  const float radius = corner_radius.value_or(default_corner_radius);
  // NaN needs its own test, since std::max(NaN, 0.0f) compares false and would return the NaN.
  material.params.corner_radius = std::isnan(radius) ? 0.0f : std::max(radius, 0.0f);
  material.params.aspect = panel_aspect(panel_size);
  material.images[0] = std::move(texture);
  return material;
}

std::shared_ptr<const renderer::MaterialPipeline> panel_pipeline() {
  // A local static is initialised once, on the first call, even with several threads; later calls
  // return the same pipeline.
  static const auto pipeline = [] {
    const auto words = *panel_shader("gpu_panel_material");
    // The block size is taken from the struct, so it follows changes to GpuPanelParams; the
    // shader's block has to be changed along with it.
    return std::make_shared<const renderer::MaterialPipeline>(
        renderer::MaterialPipeline{.name = std::string(GpuPanelMaterial::shader),
                                   .fragment_shader = {words.begin(), words.end()},
                                   .uniform_size = sizeof(GpuPanelParams)});
  }();
  return pipeline;
}

renderer::Material renderer_panel(const GpuPanelParams& params,
                                  std::shared_ptr<renderer::Texture> texture,
                                  std::shared_ptr<renderer::Texture> cursor) {
  return {panel_pipeline(), renderer::UniformBlock::of(params), std::move(texture),
          std::move(cursor)};
}

void GpuPanelMaterialPlugin::build(engine::App& app) const {
  engine::add_material<GpuPanelMaterial>(app);
  engine_window::register_material<GpuPanelMaterial>(app, panel_pipeline());
}

}  // namespace orvale::plugins::gpu_panel_material
