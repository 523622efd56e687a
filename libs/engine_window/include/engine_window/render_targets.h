#pragma once

// What cameras draw into besides windows: render textures (an image asset's GPU texture, drawn
// into and sampled elsewhere) and manual texture views, entries of `ManualTextureViews` naming
// an image owned outside the renderer (a layer of an XR swapchain image) with its size, format
// and layer. The table is a main-world resource copied into the render world whenever it
// changes; the render world may rewrite its copy in PreRender (the acquired swapchain image).

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <vulkan/vulkan.h>

#include "engine/engine.h"
#include "engine_scene/scene.h"
#include "renderer/renderer.h"

namespace engine_window {

struct ManualTextureView {
  VkImage image = VK_NULL_HANDLE;
  VkFormat format = VK_FORMAT_UNDEFINED;
  VkExtent2D size{};
  std::uint32_t layer = 0;
  std::uint32_t array_layers = 1;
  // The layout the image is left in after each frame (OpenXR expects colour attachment).
  VkImageLayout final_layout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;

  friend bool operator==(const ManualTextureView& a, const ManualTextureView& b) {
    return a.image == b.image && a.format == b.format && a.size.width == b.size.width &&
           a.size.height == b.size.height && a.layer == b.layer &&
           a.array_layers == b.array_layers && a.final_layout == b.final_layout;
  }
};

struct ManualTextureViews {
  std::unordered_map<std::uint32_t, ManualTextureView> views;

  const ManualTextureView* get(engine::ManualTextureViewHandle handle) const;
  // Replaces an existing entry under the handle.
  void insert(engine::ManualTextureViewHandle handle, const ManualTextureView& view);
  void remove(engine::ManualTextureViewHandle handle);
};

// The render targets of render textures and manual texture views, kept in the render world; a
// texture's made anew when its image changes, a view's kept for every image the entry has named
// (an XR swapchain's images take turns) until the view is forgotten.
class ViewTargets {
 public:
  renderer::Result<renderer::RenderTarget*> texture(renderer::Renderer& renderer,
                                                    engine::AssetId<engine::Image> image,
                                                    const std::shared_ptr<renderer::Texture>& gpu);
  renderer::Result<renderer::RenderTarget*> manual(renderer::Renderer& renderer,
                                                   engine::ManualTextureViewHandle handle,
                                                   const ManualTextureView& view);
  // The target last used for a manual texture view, if any.
  std::shared_ptr<renderer::RenderTarget> manual_target(
      engine::ManualTextureViewHandle handle) const;
  // Drops the view's targets (before the images they draw into go).
  void forget(engine::ManualTextureViewHandle handle);
  // Drops the targets before the renderer goes.
  void release();

 private:
  struct Manual {
    ManualTextureView view;
    std::shared_ptr<renderer::RenderTarget> target;
  };
  std::unordered_map<std::uint64_t, std::shared_ptr<renderer::RenderTarget>> textures_;
  std::unordered_map<std::uint32_t, std::vector<Manual>> manual_;
  std::unordered_map<std::uint32_t, std::shared_ptr<renderer::RenderTarget>> last_manual_;
};

// PostUpdate, after CameraUpdate: cameras that draw into a manual texture view take its size.
void size_manual_view_cameras(engine::Query<engine::Camera&, engine::Projection*> cameras,
                              std::optional<engine::Res<ManualTextureViews>> views);

}  // namespace engine_window
