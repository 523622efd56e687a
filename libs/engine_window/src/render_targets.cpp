#include "engine_window/render_targets.h"

namespace engine_window {

const ManualTextureView* ManualTextureViews::get(engine::ManualTextureViewHandle handle) const {
  const auto found = views.find(handle.id);
  return found == views.end() ? nullptr : &found->second;
}

void ManualTextureViews::insert(engine::ManualTextureViewHandle handle,
                                const ManualTextureView& view) {
  views.insert_or_assign(handle.id, view);
}

void ManualTextureViews::remove(engine::ManualTextureViewHandle handle) {
  views.erase(handle.id);
}

renderer::Result<renderer::RenderTarget*> ViewTargets::texture(
    renderer::Renderer& renderer, engine::AssetId<engine::Image> image,
    const std::shared_ptr<renderer::Texture>& gpu) {
  auto& target = textures_[image.value];
  if (!target || !target->draws_into(*gpu)) {
    auto made = renderer.texture_target(gpu);
    if (!made) {
      textures_.erase(image.value);
      return std::unexpected(made.error());
    }
    target = std::move(*made);
  }
  return target.get();
}

renderer::Result<renderer::RenderTarget*> ViewTargets::manual(
    renderer::Renderer& renderer, engine::ManualTextureViewHandle handle,
    const ManualTextureView& view) {
  Manual& entry = manual_[handle.id];
  if (!entry.target || entry.view != view) {
    auto made = renderer.wrap_external_image(
        {view.image, view.format, view.size, view.array_layers, view.layer, view.final_layout});
    if (!made) {
      manual_.erase(handle.id);
      return std::unexpected(made.error());
    }
    entry = {view, std::move(*made)};
  }
  return entry.target.get();
}

std::shared_ptr<renderer::RenderTarget> ViewTargets::manual_target(
    engine::ManualTextureViewHandle handle) const {
  const auto found = manual_.find(handle.id);
  return found == manual_.end() ? nullptr : found->second.target;
}

void ViewTargets::release() {
  textures_.clear();
  manual_.clear();
}

void size_manual_view_cameras(engine::Query<engine::Camera&, engine::Projection*> cameras,
                              std::optional<engine::Res<ManualTextureViews>> views) {
  if (!views) return;
  for (auto [camera, projection] : cameras) {
    const auto* handle = std::get_if<engine::ManualTextureViewHandle>(&camera.target);
    if (handle == nullptr) continue;
    const ManualTextureView* view = (*views)->get(*handle);
    if (view == nullptr) continue;
    const glm::vec2 size(view->size.width, view->size.height);
    camera.viewport_size = size;
    camera.scale_factor = 1.0f;
    if (projection != nullptr) projection->update(size.x, size.y);
  }
}

}  // namespace engine_window
