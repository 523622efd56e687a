/*
 * Keeps render targets for images and for manually supplied texture views, so that repeated frames
 * reuse them instead of creating them again. ManualTextureViews stores the descriptions by handle,
 * and ViewTargets stores the targets built from them until they are forgotten or released. A
 * separate system gives cameras that draw into manual views the size of those views.
 */
#include "engine_window/render_targets.h"

#include <algorithm>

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
  // For a new id this inserts a null entry, which the check below fills. The failure path erases
  // it again, so neither a null nor an outdated target stays behind.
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
  // One handle may cycle through several images, and each distinct view keeps its own target. If
  // views A, B and C come in turn, the first round wraps three images and later rounds wrap none.
  std::vector<Manual>& entries = manual_[handle.id];
  auto found = std::ranges::find(entries, view, &Manual::view);
  if (found == entries.end()) {
    auto made = renderer.wrap_external_image(
        {view.image, view.format, view.size, view.array_layers, view.layer, view.final_layout});
    if (!made) return std::unexpected(made.error());
    // Another size or format than before: the earlier images are gone.
    if (!entries.empty() && (entries.front().view.size.width != view.size.width ||
                             entries.front().view.size.height != view.size.height ||
                             entries.front().view.format != view.format)) {
      // Comparing with the first entry is enough, because this clearing keeps all entries of a
      // handle at one size and format. When a 2048x2048 view follows 1024x1024 ones, the old
      // entries go before the new one is added.
      entries.clear();
    }
    found = entries.insert(entries.end(), Manual{view, std::move(*made)});
  }
  // Recorded on a hit as well, so manual_target returns the target used last, not the one made
  // last.
  last_manual_[handle.id] = found->target;
  return found->target.get();
}

std::shared_ptr<renderer::RenderTarget> ViewTargets::manual_target(
    engine::ManualTextureViewHandle handle) const {
  const auto found = last_manual_.find(handle.id);
  return found == last_manual_.end() ? nullptr : found->second;
}

void ViewTargets::forget(engine::ManualTextureViewHandle handle) {
  manual_.erase(handle.id);
  last_manual_.erase(handle.id);
}

void ViewTargets::release() {
  textures_.clear();
  manual_.clear();
  last_manual_.clear();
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
    // The viewport takes the view's size unscaled: a 1920x1080 view gives a viewport and
    // projection of 1920 by 1080 with scale factor 1.
    camera.viewport_size = size;
    camera.scale_factor = 1.0f;
    if (projection != nullptr) projection->update(size.x, size.y);
  }
}

}  // namespace engine_window
