#pragma once

// The Vulkan side of swapchains on the application's device: the images of a swapchain, and the
// read-back of a submitted view into RGBA8.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "state.h"
#include "vulkan_dispatch.h"

namespace oxtr {

// One command buffer, a fence and a host-visible buffer on the application's queue. The
// application's queue is used only inside its own calls into the runtime.
class Readback {
 public:
  static std::unique_ptr<Readback> create(const VulkanBinding& binding);
  ~Readback();
  Readback(const Readback&) = delete;
  Readback& operator=(const Readback&) = delete;

  // Records `record` into the command buffer, submits it and waits for it.
  template <class Record>
  bool run(Record&& record) {
    if (!begin()) return false;
    record(command_buffer_);
    return submit_and_wait();
  }

  // Copies a rectangle of one layer of a colour image in COLOR_ATTACHMENT_OPTIMAL, which it is
  // left in again.
  std::optional<CapturedView> read(VkImage image, VkFormat format, std::uint32_t layer,
                                   const XrRect2Di& rect);

  const VulkanDevice& device() const { return vk_; }

 private:
  Readback() = default;
  bool begin();
  bool submit_and_wait();
  bool ensure_buffer(VkDeviceSize size);

  VulkanDevice vk_;
  VkQueue queue_ = VK_NULL_HANDLE;
  VkCommandPool pool_ = VK_NULL_HANDLE;
  VkCommandBuffer command_buffer_ = VK_NULL_HANDLE;
  VkFence fence_ = VK_NULL_HANDLE;
  VkBuffer buffer_ = VK_NULL_HANDLE;
  VkDeviceMemory buffer_memory_ = VK_NULL_HANDLE;
  VkDeviceSize buffer_size_ = 0;
};

// The images of one swapchain with their memory, made in the layout an application first finds
// them in (COLOR_ATTACHMENT_OPTIMAL or DEPTH_STENCIL_ATTACHMENT_OPTIMAL).
class SwapchainImages {
 public:
  static constexpr std::uint32_t image_count = 3;

  static std::unique_ptr<SwapchainImages> create(Readback& readback,
                                                 const XrSwapchainCreateInfo& info);
  ~SwapchainImages();
  SwapchainImages(const SwapchainImages&) = delete;
  SwapchainImages& operator=(const SwapchainImages&) = delete;

  const std::vector<VkImage>& images() const { return images_; }
  VkFormat format() const { return format_; }
  bool is_colour() const { return colour_; }

 private:
  SwapchainImages() = default;

  const VulkanDevice* vk_ = nullptr;
  VkFormat format_ = VK_FORMAT_UNDEFINED;
  bool colour_ = true;
  std::vector<VkImage> images_;
  std::vector<VkDeviceMemory> memory_;
};

// The colour and depth formats a swapchain may have, the preferred first.
const std::vector<std::int64_t>& swapchain_formats();
bool is_depth_format(std::int64_t format);

}  // namespace oxtr
