#pragma once

// Vulkan objects with their memory, each destroyed with its last owner. Frames in flight keep
// shared references to what they use, so nothing is destroyed while the GPU may still read it.

#include <cstdint>
#include <memory>

#include <vulkan/vulkan.h>

#include "renderer/error.h"
#include "renderer/gpu_context.h"

namespace renderer::detail {

class GpuBuffer {
 public:
  // Host-visible buffers are mapped for their whole life.
  static Result<std::shared_ptr<GpuBuffer>> create(std::shared_ptr<GpuContext> context,
                                                   VkDeviceSize size, VkBufferUsageFlags usage,
                                                   bool host_visible);
  GpuBuffer(const GpuBuffer&) = delete;
  GpuBuffer& operator=(const GpuBuffer&) = delete;
  ~GpuBuffer();

  VkBuffer handle() const { return buffer_; }
  VkDeviceSize size() const { return size_; }
  std::byte* mapped() const { return mapped_; }

 private:
  explicit GpuBuffer(std::shared_ptr<GpuContext> context) : context_(std::move(context)) {}
  std::shared_ptr<GpuContext> context_;
  VkBuffer buffer_ = VK_NULL_HANDLE;
  VkDeviceMemory memory_ = VK_NULL_HANDLE;
  VkDeviceSize size_ = 0;
  std::byte* mapped_ = nullptr;
};

struct ImageDescription {
  VkExtent2D extent{};
  VkFormat format = VK_FORMAT_UNDEFINED;
  VkImageUsageFlags usage = 0;
  VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT;
  VkFormat view_format = VK_FORMAT_UNDEFINED;  // undefined: the image's format
  bool opaque = false;                         // the view reads alpha as one
};

// Memory of the host's that an image is bound to in place, and what keeps it alive.
struct HostMemory {
  void* pointer = nullptr;
  VkDeviceSize size = 0;
  std::shared_ptr<const void> owner;
};

// A 2-D image and a view of one of its layers. Either owns the image and its memory, or views an
// image that belongs to someone else.
class GpuImage {
 public:
  static Result<std::shared_ptr<GpuImage>> create(std::shared_ptr<GpuContext> context,
                                                  const ImageDescription& description);
  static Result<std::shared_ptr<GpuImage>> wrap(std::shared_ptr<GpuContext> context, VkImage image,
                                                const ImageDescription& description,
                                                std::uint32_t layer);
  // A linear image of 4-byte texels, rows tightly packed, bound to host memory
  // (VK_EXT_external_memory_host).
  static Result<std::shared_ptr<GpuImage>> import_host(std::shared_ptr<GpuContext> context,
                                                       const ImageDescription& description,
                                                       HostMemory memory);
  // A linear image in host-visible memory, mapped for its whole life, so that the host can
  // write its texels in place; an error where the device makes no such image of the description.
  static Result<std::shared_ptr<GpuImage>> create_mapped(std::shared_ptr<GpuContext> context,
                                                         const ImageDescription& description);
  GpuImage(const GpuImage&) = delete;
  GpuImage& operator=(const GpuImage&) = delete;
  ~GpuImage();

  VkImage image() const { return image_; }
  VkImageView view() const { return view_; }
  const ImageDescription& description() const { return description_; }
  std::uint32_t layer() const { return layer_; }
  // The texels of a mapped image (null for others), rows `row_pitch()` bytes apart.
  std::byte* mapped() const { return mapped_; }
  VkDeviceSize row_pitch() const { return row_pitch_; }

  // The layout the image was left in by the last command recorded for it.
  VkImageLayout layout = VK_IMAGE_LAYOUT_UNDEFINED;

 private:
  GpuImage(std::shared_ptr<GpuContext> context, const ImageDescription& description)
      : context_(std::move(context)), description_(description) {}
  static Result<std::shared_ptr<GpuImage>> create_owned(std::shared_ptr<GpuContext> context,
                                                        const ImageDescription& description,
                                                        VkImageTiling tiling,
                                                        VkMemoryPropertyFlags preferred,
                                                        VkMemoryPropertyFlags required);
  Result<void> create_view();
  Result<void> bind_memory_and_view();

  std::shared_ptr<GpuContext> context_;
  ImageDescription description_;
  std::uint32_t layer_ = 0;
  bool owned_ = false;
  VkImage image_ = VK_NULL_HANDLE;
  VkDeviceMemory memory_ = VK_NULL_HANDLE;
  VkImageView view_ = VK_NULL_HANDLE;
  std::byte* mapped_ = nullptr;
  VkDeviceSize row_pitch_ = 0;
  std::shared_ptr<const void> host_owner_;  // released after the image and its memory
};

// A framebuffer over a colour and a depth image, keeping both alive.
class GpuFramebuffer {
 public:
  static Result<std::shared_ptr<GpuFramebuffer>> create(std::shared_ptr<GpuContext> context,
                                                        VkRenderPass render_pass,
                                                        std::shared_ptr<GpuImage> color,
                                                        std::shared_ptr<GpuImage> depth);
  GpuFramebuffer(const GpuFramebuffer&) = delete;
  GpuFramebuffer& operator=(const GpuFramebuffer&) = delete;
  ~GpuFramebuffer();

  VkFramebuffer handle() const { return framebuffer_; }
  GpuImage& color() const { return *color_; }

 private:
  GpuFramebuffer() = default;
  std::shared_ptr<GpuContext> context_;
  std::shared_ptr<GpuImage> color_;
  std::shared_ptr<GpuImage> depth_;
  VkFramebuffer framebuffer_ = VK_NULL_HANDLE;
};

// Records a layout change of a whole single-level colour image view's layer.
void transition(VkCommandBuffer commands, GpuImage& image, VkImageLayout to,
                VkPipelineStageFlags source_stage, VkAccessFlags source_access,
                VkPipelineStageFlags destination_stage, VkAccessFlags destination_access);

}  // namespace renderer::detail
