#pragma once

// The materials the render world draws. A material type registers its pipeline (its fragment
// shader, uniform block size and blending) under its shader name from its own plugin; the
// extraction binds a material's shader name, uniform block and first two textures to a material
// of the renderer through that registration. The engine registers its own: "unlit" and
// "unlit_blended" (16 bytes: the linear colour) and the standard material's "standard",
// "standard_blended" and both with "_culled" (48 bytes, engine::StandardParams).
//
//   register_material<PanelMaterial>(app, panel_pipeline());   // render_plugin.h

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/app.h"
#include "engine_scene/color.h"
#include "renderer/error.h"
#include "renderer/material.h"

namespace engine_window {

// Colours reach the shaders linear; sRGB targets encode them on write.
glm::vec4 shader_color(const engine::Color& color);

// A render world resource.
class MaterialRegistry {
 public:
  // The pipeline drawn for `shader` from now on.
  void add(std::string shader, std::shared_ptr<const renderer::MaterialPipeline> pipeline);
  std::vector<std::shared_ptr<const renderer::MaterialPipeline>> pipelines() const;

  // An Error naming the shader for one no material registered or a uniform block of another size
  // than its pipeline's.
  renderer::Result<renderer::Material> bind(std::string_view shader,
                                            std::span<const std::byte> uniform_block,
                                            std::shared_ptr<renderer::Texture> texture,
                                            std::shared_ptr<renderer::Texture> second = {}) const;

 private:
  std::map<std::string, std::shared_ptr<const renderer::MaterialPipeline>, std::less<>> pipelines_;
};

// Registers the pipeline under `shader` in the render world (add RenderPlugin first).
void register_material_pipeline(engine::App& app, std::string shader,
                                std::shared_ptr<const renderer::MaterialPipeline> pipeline);

}  // namespace engine_window
