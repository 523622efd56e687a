#pragma once

#include <cstdint>
#include <memory>

#include <vulkan/vulkan.h>

namespace renderer {

namespace detail {
class GpuFramebuffer;
}

// An image the renderer does not own (an OpenXR swapchain image, say) to draw into. The image
// must allow colour-attachment use; read-back also needs transfer-source use.
struct ExternalImage {
  VkImage image = VK_NULL_HANDLE;
  VkFormat format = VK_FORMAT_UNDEFINED;
  VkExtent2D extent{};
  std::uint32_t array_layers = 1;
  std::uint32_t layer = 0;  // the layer drawn into
  // Layout the image is left in after each frame (OpenXR expects colour attachment).
  VkImageLayout final_layout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
};

// A colour image with its own depth buffer that frames are drawn into: an offscreen image of the
// renderer's, an external image, or a window's swapchain image.
class Texture;

class RenderTarget {
 public:
  VkExtent2D extent() const { return extent_; }
  VkFormat format() const { return format_; }
  // Whether this target draws into the texture's current image.
  bool draws_into(const Texture& texture) const;

 private:
  friend class Renderer;
  VkExtent2D extent_{};
  VkFormat format_ = VK_FORMAT_UNDEFINED;
  VkImageLayout final_layout_ = VK_IMAGE_LAYOUT_UNDEFINED;
  std::shared_ptr<detail::GpuFramebuffer> framebuffer_;
};

}  // namespace renderer
