/*
 * Sets up the render world and fills it from the main world each frame. In the extract schedule
 * the GPU frame begins, changed assets are uploaded, and cameras, gizmo lines and the grid are
 * copied into ExtractedFrame, to which mesh draws are then added. The render schedule uploads
 * streamed textures, decides whether to draw, draws and presents. RenderPlugin::build fixes this
 * order and registers the built-in materials.
 */
#include "engine_window/render_plugin.h"

#include "engine_window/redraw.h"

#include <algorithm>
#include <array>
#include <string>
#include <variant>

#include <fmt/format.h>
#include <glm/matrix.hpp>

namespace engine_window {
namespace {

using engine::Extract;

// Notes the asset events of A and brings the GPU copies up to date while a host lends its
// renderer.
template <class A>
void prepare_assets(Extract<std::optional<engine::Res<engine::Assets<A>>>> assets,
                    Extract<std::optional<engine::MessageReader<engine::AssetEvent<A>>>> events,
                    std::optional<engine::MainThreadResMut<RenderDevice>> device,
                    engine::ResMut<GpuAssetCache> cache) {
  // Events are noted even while no renderer is lent; otherwise a change made in that time would be
  // missing from the next sync.
  if (events.has_value()) {
    for (const auto& event : events->read())
      cache->note(event);
  }
  if (!assets.has_value() || !device || (*device)->renderer == nullptr) return;
  cache->sync(**assets, *(*device)->renderer, (*device)->session);
}

glm::vec4 camera_clear_color(const engine::Camera& camera, const glm::vec4& default_color) {
  if (camera.clear_color.kind == engine::ClearColorConfig::Kind::custom) {
    return shader_color(camera.clear_color.color);
  }
  return default_color;  // the renderer always clears, so "none" clears with the default
}

renderer::GridSettings grid_settings(const engine::InfiniteGrid& grid) {
  renderer::GridSettings settings;
  settings.spacing = grid.scale > 0.0f ? 1.0f / grid.scale : 1.0f;
  settings.fade_distance = grid.fade_distance;
  settings.minor_line_color = shader_color(grid.minor_line_color);
  settings.major_line_color = shader_color(grid.major_line_color);
  settings.dot_fadeout_strength = grid.dot_fadeout_strength;
  settings.x_axis_color = shader_color(grid.x_axis_color);
  settings.z_axis_color = shader_color(grid.z_axis_color);
  return settings;
}

using CameraQuery =
    engine::Query<const engine::Camera&, const engine::Projection&, const engine::GlobalTransform&>;

// Resolves a camera's target to a plain id. The primary window becomes its entity, so a camera
// naming that entity directly has an equal target.
ViewTarget view_target(const engine::RenderTarget& target, engine::Entity primary) {
  if (std::holds_alternative<engine::PrimaryWindowTarget>(target)) return primary;
  if (const auto* entity = std::get_if<engine::Entity>(&target)) return *entity;
  if (const auto* image = std::get_if<engine::Handle<engine::Image>>(&target)) return image->id();
  return std::get<engine::ManualTextureViewHandle>(target);
}

std::string describe(const ViewTarget& target) {
  if (const auto* entity = std::get_if<engine::Entity>(&target)) {
    return fmt::format("Window {}", engine::to_string(*entity));
  }
  if (const auto* image = std::get_if<engine::AssetId<engine::Image>>(&target)) {
    return fmt::format("Image {}", image->value);
  }
  return fmt::format("Texture view {}", std::get<engine::ManualTextureViewHandle>(target).id);
}

void extract_cameras(ExtractedFrame& frame, const CameraQuery& cameras, engine::Entity primary) {
  for (auto [camera, projection, transform] : cameras) {
    if (!camera.is_active) continue;
    const ViewTarget target = view_target(camera.target, primary);
    // The view is still added after the warning; which one gets shown is settled later by the sort
    // order.
    if (std::ranges::find(frame.views, target, &ExtractedView::target) != frame.views.end()) {
      frame.log.warn(fmt::format(
          "{} has several active cameras; it shows the one of the lowest order", describe(target)));
    }
    // After the views of a lower or the same order: sorted and stable, without a sort buffer.
    const auto after =
        std::ranges::upper_bound(frame.views, camera.order, {}, &ExtractedView::order);
    // With orders 0, 1, 1 in the list, another 1 goes to the end and another 0 to the second
    // place, so cameras of equal order stay in query order. The view matrix is the inverse of the
    // camera's world transform.
    frame.views.insert(
        after, {target, camera.order,
                renderer::Camera{glm::inverse(transform.matrix()), projection.clip_from_view()},
                camera_clear_color(camera, frame.clear_color)});
  }
}

void extract_views(
    Extract<CameraQuery> cameras,
    Extract<engine::Query<engine::Entity, engine::With<engine::PrimaryWindow>>> primary,
    Extract<std::optional<engine::Res<engine::ClearColor>>> clear_color,
    Extract<std::optional<engine::Res<engine::Gizmos>>> gizmos,
    Extract<engine::Query<const engine::InfiniteGrid&, const engine::InheritedVisibility*>> grids,
    engine::ResMut<ExtractedFrame> frame) {
  // Everything below adds to the frame, so the last one's content must go first. This is also why
  // mesh draws are extracted after this system.
  frame->clear();
  frame->clear_color =
      shader_color(clear_color.has_value() ? (*clear_color)->color : engine::ClearColor{}.color);
  // Without a single primary window this is the default Entity, and cameras aimed at the primary
  // window get that as their target.
  frame->primary = primary.single().value_or(engine::Entity{});
  extract_cameras(*frame, cameras, frame->primary);
  if (gizmos.has_value()) {
    for (const engine::GizmoLine& line : (*gizmos)->lines())
      frame->lines.push_back({line.from, line.to, shader_color(line.color)});
  }
  for (auto [grid, visibility] : grids) {
    // A grid without InheritedVisibility counts as visible. The first visible grid wins, as a
    // frame holds just one.
    if (visibility != nullptr && !visibility->visible) continue;
    frame->grid = grid_settings(grid);
    break;
  }
}

// Frames whose update asked the app to end are not drawn.
bool no_exit_requested(Extract<engine::MessageReader<engine::AppExit>> exits) {
  // Asked before clear(), which marks the messages as read so that one exit request is not seen
  // again in a later frame.
  const bool none = exits.is_empty();
  exits.clear();
  return none;
}

}  // namespace

// Adds one draw to the frame if all it needs is on the GPU; otherwise the mesh is left out of this
// frame and can be added in a later one. Must run after extract_views, which clears the list.
void add_mesh_draw(ExtractedFrame& frame, GpuAssetCache& cache, const MaterialRegistry& registry,
                   engine::AssetId<engine::Mesh> mesh, std::string_view shader,
                   std::span<const std::byte> uniform_block,
                   std::span<const engine::Handle<engine::Image>> textures,
                   const glm::mat4& world_from_local) {
  std::shared_ptr<renderer::Mesh> gpu_mesh = cache.mesh(mesh);
  if (!gpu_mesh) return;
  std::array<std::shared_ptr<renderer::Texture>, 2> bound;
  std::size_t named = 0;
  for (const auto& image : textures) {
    // An unset handle takes no slot: with the first unset and the second valid, the second lands
    // in bound[0].
    if (!image.is_valid()) continue;
    std::shared_ptr<renderer::Texture> gpu_texture = cache.texture(image.id());
    // One texture not yet uploaded holds back the whole mesh, so it is not shown half finished.
    if (!gpu_texture) return;
    // There are two slots; further textures are not bound, though they too have to be uploaded
    // before the mesh is drawn.
    if (named < bound.size()) bound[named++] = std::move(gpu_texture);
  }
  // Slots left over are passed as null pointers.
  auto material = registry.bind(shader, uniform_block, std::move(bound[0]), std::move(bound[1]));
  if (!material) {
    cache.log().warn(
        fmt::format("Meshes of this material are not drawn: {}", material.error().message));
    return;
  }
  frame.meshes.push_back({std::move(gpu_mesh), std::move(*material), world_from_local});
}

void RenderPlugin::build(engine::App& app) const {
  // The render sub-app may have been added by another plugin; it is then extended and not
  // replaced.
  if (app.get_sub_app(engine::RenderApp) == nullptr) {
    app.insert_sub_app(engine::RenderApp, engine::SubApp::render_world());
  }
  // The chained sets carry the dependencies: uploads come after the GPU frame has begun, and mesh
  // draws need both the uploaded copies and the frame that extract_views has just cleared. In
  // Present, remember_drawn_frame reads the counter that draw_frame raised earlier.
  app.sub_app(engine::RenderApp)
      .init_resource<GpuAssetCache>()
      .init_resource<MaterialRegistry>()
      .init_resource<ExtractedFrame>()
      .init_resource<FrameDrawing>()
      .configure_sets(engine::ExtractSchedule, engine::chain(BeginGpuFrame, PrepareGpuAssets,
                                                             ExtractViews, ExtractMeshDraws))
      .add_systems(engine::ExtractSchedule, engine::fn<begin_gpu_frame>.in_set(BeginGpuFrame))
      .add_systems(engine::ExtractSchedule, engine::group(engine::fn<prepare_assets<engine::Image>>,
                                                          engine::fn<prepare_assets<engine::Mesh>>)
                                                .in_set(PrepareGpuAssets))
      .init_resource<ViewTargets>()
      .add_systems(engine::ExtractSchedule, engine::fn<extract_views>.in_set(ExtractViews))
      .add_systems(engine::Render,
                   engine::fn<upload_streamed_textures>.in_set(engine::PrepareAssets))
      .init_resource<TextureContentChanged>()
      .init_resource<DrawDecision>()
      .add_systems(
          engine::Render,
          engine::chain(
              engine::fn<decide_draw>,
              engine::fn<draw_frame>.run_if(engine::fn<no_exit_requested>).run_if(engine::fn<draw_decided>))
              .in_set(engine::Draw))
      .add_systems(engine::Render,
                   engine::chain(engine::fn<present_frame>, engine::fn<update_pipelines_ready>,
                                 engine::fn<remember_drawn_frame>)
                       .in_set(engine::Present));
  // Both resources live in the main world, where the app changes them; the render world works with
  // what is extracted.
  engine::extract_resource<ManualTextureViews>(app.sub_app(engine::RenderApp));
  engine::extract_resource<StreamedTextures>(app.sub_app(engine::RenderApp));
  app.init_resource<RedrawWake>();
  // Placed after CameraUpdate so that the sizes of manual views are applied last.
  app.init_resource<ManualTextureViews>().add_systems(
      engine::PostUpdate, engine::fn<size_manual_view_cameras>.after(engine::CameraUpdate));
  register_material<engine::UnlitMaterial>(app, renderer::unlit_pipeline(false));
  // The blended variant has no material type of its own here and is registered under its name
  // alone.
  register_material_pipeline(app, "unlit_blended", renderer::unlit_pipeline(true));
  register_material<engine::StandardMaterial>(app, renderer::standard_pipeline(false, false));
  // Registers the four combinations of drawing after opaque meshes and culling, each under the
  // name its pipeline carries.
  for (bool after_opaque : {false, true}) {
    for (bool culled : {false, true}) {
      const auto pipeline = renderer::standard_pipeline(after_opaque, culled);
      register_material_pipeline(app, pipeline->name, pipeline);
    }
  }
}

}  // namespace engine_window
