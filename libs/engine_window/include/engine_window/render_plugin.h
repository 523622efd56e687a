#pragma once

// The render world of the app: each frame its ExtractSchedule turns the main world's cameras,
// meshes with their materials, images, gizmo lines, grid and clear colour into an
// `ExtractedFrame`, keeping the GPU copies of images and meshes in a `GpuAssetCache`, and its
// Render schedule draws it (render_frame.h). A host (the windowed or the offscreen runner) lends
// the render world its renderer and its windows; without a host the frame is extracted and
// nothing uploaded or drawn.
//
//   app.add_plugins(ScenePlugins{}, RenderPlugin{});
//   add_material<PanelMaterial>(app);
//   register_material<PanelMaterial>(app, panel_pipeline());   // its meshes are drawn from now on

#include <cstdint>
#include <optional>
#include <span>

#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "engine_window/extracted_frame.h"
#include "engine_window/gpu_assets.h"
#include "engine_window/material_registry.h"
#include "engine_window/render_frame.h"
#include "engine_window/render_targets.h"
#include "engine_window/streamed_textures.h"
#include "renderer/renderer.h"

namespace engine_window {

// Sets of the render world's ExtractSchedule, in this order.
inline constexpr engine::SystemSet BeginGpuFrame{"BeginGpuFrame"};
inline constexpr engine::SystemSet PrepareGpuAssets{"PrepareGpuAssets"};
inline constexpr engine::SystemSet ExtractViews{"ExtractViews"};
inline constexpr engine::SystemSet ExtractMeshDraws{"ExtractMeshDraws"};

// Adds the mesh and its material to the frame when both are on the GPU: the mesh and every image
// the material names (a material naming an image that is not there yet waits for it). The first
// two images named are the renderer's material's texture and second texture.
void add_mesh_draw(ExtractedFrame& frame, GpuAssetCache& cache, const MaterialRegistry& registry,
                   engine::AssetId<engine::Mesh> mesh, std::string_view shader,
                   std::span<const std::byte> uniform_block,
                   std::span<const engine::Handle<engine::Image>> textures,
                   const glm::mat4& world_from_local);

// A material's shader: its own choice when it makes one (`shader_name()`), else M::shader.
template <engine::Material M>
std::string_view material_shader(const M& material) {
  if constexpr (requires { material.shader_name(); }) {
    return material.shader_name();
  } else {
    return M::shader;
  }
}

// Meshes drawn with material M whose view visibility (when they have one) is set.
template <engine::Material M>
void extract_mesh_draws(
    engine::Extract<engine::Query<const engine::Mesh3d&, const engine::MeshMaterial3d<M>&,
                                  const engine::GlobalTransform&, const engine::ViewVisibility*>>
        meshes,
    engine::Extract<std::optional<engine::Res<engine::Assets<M>>>> materials,
    engine::Res<MaterialRegistry> registry, engine::ResMut<GpuAssetCache> cache,
    engine::ResMut<ExtractedFrame> frame) {
  if (!materials.has_value()) return;
  for (auto [mesh, material, transform, visibility] : meshes) {
    if (visibility != nullptr && !visibility->visible) continue;
    const M* asset = (*materials)->get(material.material);
    if (asset == nullptr) continue;
    add_mesh_draw(*frame, *cache, *registry, mesh.mesh.id(), material_shader(*asset),
                  asset->uniform_block(), asset->textures(), transform.matrix());
  }
}

// Draws the meshes of material M with the pipelines registered for the shaders it names (add
// RenderPlugin first).
template <engine::Material M>
void add_render_material(engine::App& app) {
  app.sub_app(engine::RenderApp)
      .add_systems(engine::ExtractSchedule,
                   engine::fn<extract_mesh_draws<M>>.in_set(ExtractMeshDraws));
}

// Draws the meshes of material M with `pipeline`, registered under M::shader.
template <engine::Material M>
void register_material(engine::App& app,
                       std::shared_ptr<const renderer::MaterialPipeline> pipeline) {
  register_material_pipeline(app, std::string(M::shader), std::move(pipeline));
  add_render_material<M>(app);
}

// The render world (made when the app has none) with the extraction, and the engine's unlit and
// standard materials.
struct RenderPlugin {
  void build(engine::App& app) const;
};

}  // namespace engine_window
