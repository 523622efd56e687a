#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <vulkan/vulkan.h>

#include "gpu_objects.h"
#include "renderer/error.h"
#include "renderer/gpu_context.h"

namespace renderer::detail {

// A piece of a frame's host-visible memory.
struct ArenaSpan {
  VkBuffer buffer = VK_NULL_HANDLE;
  VkDeviceSize offset = 0;
  std::byte* data = nullptr;
};

// Linear allocation from host-visible buffers that live as long as one frame's commands; a
// request that does not fit adds a larger buffer. Reset keeps only the largest buffer.
class FrameArena {
 public:
  FrameArena(std::shared_ptr<GpuContext> context, VkBufferUsageFlags usage,
             VkDeviceSize initial_size)
      : context_(std::move(context)), usage_(usage), initial_size_(initial_size) {}

  Result<ArenaSpan> allocate(VkDeviceSize size, VkDeviceSize alignment);
  void reset();

 private:
  std::shared_ptr<GpuContext> context_;
  VkBufferUsageFlags usage_;
  VkDeviceSize initial_size_;
  std::vector<std::shared_ptr<GpuBuffer>> buffers_;
  VkDeviceSize used_ = 0;  // in the last buffer
};

// What one frame in flight owns: its command buffer and fence, descriptor sets, transient
// memory, and references to everything its commands use.
class FrameSlot {
 public:
  static Result<std::unique_ptr<FrameSlot>> create(std::shared_ptr<GpuContext> context);
  FrameSlot(const FrameSlot&) = delete;
  FrameSlot& operator=(const FrameSlot&) = delete;
  ~FrameSlot();

  // Waits until the slot's previous frame finished, releases what it used and starts recording.
  Result<void> begin();
  Result<VkDescriptorSet> allocate_set(VkDescriptorSetLayout layout);
  void keep_alive(std::shared_ptr<const void> object) { kept_.push_back(std::move(object)); }
  // Once the slot's frame is known to be finished.
  void release_kept() { kept_.clear(); }

  VkCommandBuffer commands() const { return commands_; }
  VkFence fence() const { return fence_; }
  FrameArena& data() { return data_; }        // vertices, indices, uniform blocks
  FrameArena& staging() { return staging_; }  // uploads and read-back

 private:
  explicit FrameSlot(std::shared_ptr<GpuContext> context);
  Result<VkDescriptorPool> add_descriptor_pool();

  std::shared_ptr<GpuContext> context_;
  VkCommandPool command_pool_ = VK_NULL_HANDLE;
  VkCommandBuffer commands_ = VK_NULL_HANDLE;
  VkFence fence_ = VK_NULL_HANDLE;
  std::vector<VkDescriptorPool> descriptor_pools_;
  std::size_t current_pool_ = 0;
  FrameArena data_;
  FrameArena staging_;
  std::vector<std::shared_ptr<const void>> kept_;
};

}  // namespace renderer::detail
