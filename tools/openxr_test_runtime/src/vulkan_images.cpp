/*
 * Creates swapchain images on the application's device and copies rectangles of them back to host
 * memory as RGBA8. Both jobs go through Readback::run, which records into a single command buffer,
 * submits it and blocks on a fence, so only one piece of work is in flight at a time.
 * SwapchainImages::create uses it to bring new images into their attachment layout, and read
 * relies on colour images being in that layout. The images keep a pointer to the Readback's
 * function table, so the Readback must outlive them.
 */
#include "vulkan_images.h"

#include <algorithm>
#include <cstring>

namespace oxtr {

const std::vector<std::int64_t>& swapchain_formats() {
  static const std::vector<std::int64_t> formats{
      VK_FORMAT_R8G8B8A8_SRGB,  VK_FORMAT_B8G8R8A8_SRGB, VK_FORMAT_R8G8B8A8_UNORM,
      VK_FORMAT_B8G8R8A8_UNORM, VK_FORMAT_D32_SFLOAT,    VK_FORMAT_D24_UNORM_S8_UINT};
  return formats;
}

// Must name every depth format in swapchain_formats: the answer decides the attachment usage
// allowed, the initial layout and the image aspect.
bool is_depth_format(std::int64_t format) {
  return format == VK_FORMAT_D32_SFLOAT || format == VK_FORMAT_D24_UNORM_S8_UINT;
}

// Each early return destroys the half-made object, whose destructor skips the handles that are
// still null.
std::unique_ptr<Readback> Readback::create(const VulkanBinding& binding) {
  std::unique_ptr<Readback> r(new Readback);
  if (!r->vk_.load(binding.instance, binding.physical_device, binding.device)) return nullptr;
  r->vk_.vkGetDeviceQueue(binding.device, binding.queue_family, binding.queue_index, &r->queue_);
  // The reset flag is what permits begin to reset the command buffer on its own, without resetting
  // the whole pool.
  const VkCommandPoolCreateInfo pool{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO, nullptr,
                                     VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT,
                                     binding.queue_family};
  if (r->vk_.vkCreateCommandPool(binding.device, &pool, nullptr, &r->pool_) != VK_SUCCESS)
    return nullptr;
  const VkCommandBufferAllocateInfo allocate{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO,
                                             nullptr, r->pool_, VK_COMMAND_BUFFER_LEVEL_PRIMARY, 1};
  if (r->vk_.vkAllocateCommandBuffers(binding.device, &allocate, &r->command_buffer_) != VK_SUCCESS)
    return nullptr;
  const VkFenceCreateInfo fence{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
  if (r->vk_.vkCreateFence(binding.device, &fence, nullptr, &r->fence_) != VK_SUCCESS)
    return nullptr;
  return r;
}

// The device must still exist here. Destroying the pool frees the command buffer with it, so that
// has no call of its own.
Readback::~Readback() {
  const VkDevice device = vk_.device;
  if (device == VK_NULL_HANDLE) return;
  if (buffer_ != VK_NULL_HANDLE) vk_.vkDestroyBuffer(device, buffer_, nullptr);
  if (buffer_memory_ != VK_NULL_HANDLE) vk_.vkFreeMemory(device, buffer_memory_, nullptr);
  if (fence_ != VK_NULL_HANDLE) vk_.vkDestroyFence(device, fence_, nullptr);
  if (pool_ != VK_NULL_HANDLE) vk_.vkDestroyCommandPool(device, pool_, nullptr);
}

// Resetting is allowed only when the buffer is not pending on the queue, which the fence wait at
// the end of the previous run ensures.
bool Readback::begin() {
  if (vk_.vkResetCommandBuffer(command_buffer_, 0) != VK_SUCCESS) return false;
  const VkCommandBufferBeginInfo info{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO, nullptr,
                                      VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT};
  return vk_.vkBeginCommandBuffer(command_buffer_, &info) == VK_SUCCESS;
}

bool Readback::submit_and_wait() {
  if (vk_.vkEndCommandBuffer(command_buffer_) != VK_SUCCESS) return false;
  VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
  submit.commandBufferCount = 1;
  submit.pCommandBuffers = &command_buffer_;
  // The fence is still signalled from the previous run; without the reset the wait below would
  // return before the new work is done.
  if (vk_.vkResetFences(vk_.device, 1, &fence_) != VK_SUCCESS) return false;
  if (vk_.vkQueueSubmit(queue_, 1, &submit, fence_) != VK_SUCCESS) return false;
  // There is no timeout, so the caller blocks until the GPU finishes. Afterwards the command
  // buffer and the read-back buffer can be used again.
  return vk_.vkWaitForFences(vk_.device, 1, &fence_, VK_TRUE, UINT64_MAX) == VK_SUCCESS;
}

// Grows the read-back buffer when needed and never shrinks it: after a read of 8192 bytes, one of
// 4096 reuses the same buffer.
bool Readback::ensure_buffer(VkDeviceSize size) {
  if (size <= buffer_size_) return true;
  if (buffer_ != VK_NULL_HANDLE) vk_.vkDestroyBuffer(vk_.device, buffer_, nullptr);
  if (buffer_memory_ != VK_NULL_HANDLE) vk_.vkFreeMemory(vk_.device, buffer_memory_, nullptr);
  buffer_ = VK_NULL_HANDLE;
  buffer_memory_ = VK_NULL_HANDLE;
  // Zero until the new buffer is fully bound, so after a failure below the next call does not take
  // a half-made buffer for a usable one but removes it and starts again.
  buffer_size_ = 0;
  VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
  info.size = size;
  info.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  if (vk_.vkCreateBuffer(vk_.device, &info, nullptr, &buffer_) != VK_SUCCESS) return false;
  VkMemoryRequirements needs;
  vk_.vkGetBufferMemoryRequirements(vk_.device, buffer_, &needs);
  // Host-visible memory can be mapped, and host-coherent memory lets read skip
  // vkInvalidateMappedMemoryRanges.
  const int type = vk_.memory_type(needs.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT |
                                                             VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
  if (type < 0) return false;
  // The allocation uses the driver's `needs.size`, which may exceed the requested size, while
  // `buffer_size_` records only what was asked for.
  const VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, nullptr, needs.size,
                                      static_cast<std::uint32_t>(type)};
  if (vk_.vkAllocateMemory(vk_.device, &allocate, nullptr, &buffer_memory_) != VK_SUCCESS)
    return false;
  if (vk_.vkBindBufferMemory(vk_.device, buffer_, buffer_memory_, 0) != VK_SUCCESS) return false;
  buffer_size_ = size;
  return true;
}

namespace {

// Covers mip level 0 only; a caller with more levels has to widen `levelCount` itself. The ignored
// queue families mean that no ownership transfer takes place.
VkImageMemoryBarrier layout_change(VkImage image, VkImageLayout from, VkImageLayout to,
                                   VkAccessFlags src, VkAccessFlags dst, VkImageAspectFlags aspect,
                                   std::uint32_t layer, std::uint32_t layers) {
  VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
  barrier.srcAccessMask = src;
  barrier.dstAccessMask = dst;
  barrier.oldLayout = from;
  barrier.newLayout = to;
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = image;
  barrier.subresourceRange = {aspect, 0, 1, layer, layers};
  return barrier;
}

bool is_bgra(VkFormat format) {
  return format == VK_FORMAT_B8G8R8A8_SRGB || format == VK_FORMAT_B8G8R8A8_UNORM;
}

}  // namespace

// Works for colour images only, since the aspect and the layouts are fixed to colour. The
// rectangle must lie within mip level 0 of the layer.
std::optional<CapturedView> Readback::read(VkImage image, VkFormat format, std::uint32_t layer,
                                           const XrRect2Di& rect) {
  const auto width = static_cast<std::uint32_t>(rect.extent.width);
  const auto height = static_cast<std::uint32_t>(rect.extent.height);
  // Four bytes per pixel, as in all the colour formats offered: 64x32 gives 8192 bytes. Widening
  // first keeps the product from overflowing 32 bits.
  const VkDeviceSize size = VkDeviceSize{width} * height * 4;
  if (!ensure_buffer(size)) return std::nullopt;
  const bool ran = run([&](VkCommandBuffer cb) {
    const auto to_source =
        layout_change(image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                      VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                      VK_ACCESS_TRANSFER_READ_BIT, VK_IMAGE_ASPECT_COLOR_BIT, layer, 1);
    // Makes the copy wait for colour writes submitted earlier to the same queue, then changes the
    // layout to one that a copy may read from.
    vk_.vkCmdPipelineBarrier(cb, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                             VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 0, nullptr, 1,
                             &to_source);
    // The zeroed row length and image height mean tightly packed rows, which is why the result can
    // later be copied out in one piece.
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, layer, 1};
    region.imageOffset = {rect.offset.x, rect.offset.y, 0};
    region.imageExtent = {width, height, 1};
    vk_.vkCmdCopyImageToBuffer(cb, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer_, 1,
                               &region);
    // Returns the layer to the layout the application expects, and makes its later attachment
    // reads and writes wait for the copy.
    const auto back =
        layout_change(image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                      VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_ACCESS_TRANSFER_READ_BIT,
                      VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                      VK_IMAGE_ASPECT_COLOR_BIT, layer, 1);
    // Makes the copied bytes visible to the host. The fence alone signals completion but does not
    // make the writes available to host reads.
    VkBufferMemoryBarrier to_host{VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER};
    to_host.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    to_host.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
    to_host.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    to_host.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    to_host.buffer = buffer_;
    to_host.size = size;
    vk_.vkCmdPipelineBarrier(
        cb, VK_PIPELINE_STAGE_TRANSFER_BIT,
        VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_HOST_BIT, 0, 0, nullptr,
        1, &to_host, 1, &back);
  });
  if (!ran) return std::nullopt;
  void* mapped = nullptr;
  // Maps just the `size` bytes of this read, as the buffer may be larger from an earlier one.
  if (vk_.vkMapMemory(vk_.device, buffer_memory_, 0, size, 0, &mapped) != VK_SUCCESS)
    return std::nullopt;
  CapturedView view{width, height, std::vector<std::uint8_t>(size)};
  std::memcpy(view.rgba.data(), mapped, size);
  vk_.vkUnmapMemory(vk_.device, buffer_memory_);
  // Swaps the first and third byte of each pixel: 10, 20, 30, 255 in BGRA order becomes 30, 20,
  // 10, 255. No sRGB conversion is done, so the values stay as encoded in the image.
  if (is_bgra(format)) {
    for (std::size_t i = 0; i < view.rgba.size(); i += 4)
      std::swap(view.rgba[i], view.rgba[i + 2]);
  }
  return view;
}

namespace {

// Translates the usage bits one by one and drops those not listed. The mutable-format bit has no
// usage counterpart in Vulkan and becomes a creation flag in SwapchainImages::create.
VkImageUsageFlags vulkan_usage(XrSwapchainUsageFlags flags) {
  VkImageUsageFlags usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT;  // for the read-back
  if (flags & XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT) usage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
  if (flags & XR_SWAPCHAIN_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT)
    usage |= VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
  if (flags & XR_SWAPCHAIN_USAGE_UNORDERED_ACCESS_BIT) usage |= VK_IMAGE_USAGE_STORAGE_BIT;
  if (flags & XR_SWAPCHAIN_USAGE_TRANSFER_DST_BIT) usage |= VK_IMAGE_USAGE_TRANSFER_DST_BIT;
  if (flags & XR_SWAPCHAIN_USAGE_SAMPLED_BIT) usage |= VK_IMAGE_USAGE_SAMPLED_BIT;
  if (flags & XR_SWAPCHAIN_USAGE_INPUT_ATTACHMENT_BIT_MND)
    usage |= VK_IMAGE_USAGE_INPUT_ATTACHMENT_BIT;
  return usage;
}

}  // namespace

std::unique_ptr<SwapchainImages> SwapchainImages::create(Readback& readback,
                                                         const XrSwapchainCreateInfo& info) {
  std::unique_ptr<SwapchainImages> made(new SwapchainImages);
  const VulkanDevice& vk = readback.device();
  // Points into `readback` and is used again by the destructor, not just during creation.
  made->vk_ = &vk;
  made->format_ = static_cast<VkFormat>(info.format);
  made->colour_ = !is_depth_format(info.format);
  VkImageCreateInfo image{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
  if (info.usageFlags & XR_SWAPCHAIN_USAGE_MUTABLE_FORMAT_BIT)
    image.flags |= VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT;
  image.imageType = VK_IMAGE_TYPE_2D;
  image.format = made->format_;
  image.extent = {info.width, info.height, 1};
  image.mipLevels = info.mipCount;
  image.arrayLayers = info.arraySize;
  image.samples = static_cast<VkSampleCountFlagBits>(info.sampleCount);
  image.tiling = VK_IMAGE_TILING_OPTIMAL;
  image.usage = vulkan_usage(info.usageFlags);
  image.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  image.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  for (std::uint32_t i = 0; i < image_count; ++i) {
    VkImage created = VK_NULL_HANDLE;
    if (vk.vkCreateImage(vk.device, &image, nullptr, &created) != VK_SUCCESS) return nullptr;
    // Stored at once, before anything else can fail, so that an early return lets the destructor
    // release it; the memory below is handled the same way.
    made->images_.push_back(created);
    VkMemoryRequirements needs;
    vk.vkGetImageMemoryRequirements(vk.device, created, &needs);
    const int type = vk.memory_type(needs.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (type < 0) return nullptr;
    const VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, nullptr, needs.size,
                                        static_cast<std::uint32_t>(type)};
    VkDeviceMemory memory = VK_NULL_HANDLE;
    if (vk.vkAllocateMemory(vk.device, &allocate, nullptr, &memory) != VK_SUCCESS) return nullptr;
    made->memory_.push_back(memory);
    if (vk.vkBindImageMemory(vk.device, created, memory, 0) != VK_SUCCESS) return nullptr;
  }
  const VkImageLayout layout = made->colour_ ? VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL
                                             : VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
  VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT;
  if (!made->colour_) {
    aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
    // A combined format needs both aspects in the barrier, as its depth and stencil parts change
    // layout together.
    if (info.format == VK_FORMAT_D24_UNORM_S8_UINT) aspect |= VK_IMAGE_ASPECT_STENCIL_BIT;
  }
  const bool ran = readback.run([&](VkCommandBuffer cb) {
    std::vector<VkImageMemoryBarrier> barriers;
    for (VkImage each : made->images_) {
      // The old layout UNDEFINED discards the contents, which is fine for images nobody has
      // written to yet. The barrier spans all array layers, and the next line extends it to all
      // mip levels.
      VkImageMemoryBarrier barrier =
          layout_change(each, VK_IMAGE_LAYOUT_UNDEFINED, layout, 0, 0, aspect, 0, info.arraySize);
      barrier.subresourceRange.levelCount = info.mipCount;
      barriers.push_back(barrier);
    }
    // There is no earlier work to wait for, hence the empty access masks. Later work needs no
    // dependency here either, because run returns only after the fence has signalled.
    vk.vkCmdPipelineBarrier(cb, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
                            VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, 0, 0, nullptr, 0, nullptr,
                            static_cast<std::uint32_t>(barriers.size()), barriers.data());
  });
  if (!ran) return nullptr;
  return made;
}

// Also runs for a partly built set, where there may be one image more than there are memory
// blocks, so the two lists are walked separately. Images go before the memory they are bound to.
SwapchainImages::~SwapchainImages() {
  if (vk_ == nullptr) return;
  for (VkImage image : images_)
    vk_->vkDestroyImage(vk_->device, image, nullptr);
  for (VkDeviceMemory memory : memory_)
    vk_->vkFreeMemory(vk_->device, memory, nullptr);
}

}  // namespace oxtr
