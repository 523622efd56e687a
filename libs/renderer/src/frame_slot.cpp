/*
 * Recycles the command buffer, descriptor pools and transient memory of one frame in flight.
 * FrameSlot::begin() waits on the fence and only then drops the kept references, rewinds both
 * arenas and resets the pools, since the GPU may use all of them until the fence signals. While
 * the frame is recorded, allocate_set() and the arenas hand out pieces that last until the next
 * begin(). Both grow when they run out and keep what they grew to, so a steady load stops creating
 * pools and buffers.
 */
#include "frame_slot.h"

#include <algorithm>
#include <array>
#include <limits>

namespace renderer::detail {
namespace {

constexpr std::uint32_t sets_per_pool = 256;

// Works for any alignment but zero, not just powers of two: 100 aligned to 16 gives 115 / 16 * 16
// = 112.
VkDeviceSize align_up(VkDeviceSize value, VkDeviceSize alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

}  // namespace

Result<ArenaSpan> FrameArena::allocate(VkDeviceSize size, VkDeviceSize alignment) {
  // The minimum also keeps a zero alignment out of the division in align_up().
  alignment = std::max<VkDeviceSize>(alignment, 16);
  if (!buffers_.empty()) {
    VkDeviceSize offset = align_up(used_, alignment);
    if (offset + size <= buffers_.back()->size()) {
      used_ = offset + size;
      return ArenaSpan{buffers_.back()->handle(), offset, buffers_.back()->mapped() + offset};
    }
  }
  // Starting from 256 KiB, a first request of 300 KiB gets a 512 KiB buffer. Once a buffer exists
  // the capacity is doubled again below, so each new buffer is at least twice the last one and the
  // last is the largest, which reset() relies on.
  VkDeviceSize capacity = std::max(initial_size_, buffers_.empty() ? 0 : buffers_.back()->size());
  while (capacity < size)
    capacity *= 2;
  if (!buffers_.empty()) capacity *= 2;
  auto buffer = GpuBuffer::create(context_, capacity, usage_, true);
  if (!buffer) return std::unexpected(buffer.error());
  // The earlier buffers stay in the list because spans already handed out point into them, but
  // their unused ends are not filled any more.
  buffers_.push_back(std::move(*buffer));
  used_ = size;
  return ArenaSpan{buffers_.back()->handle(), 0, buffers_.back()->mapped()};
}

void FrameArena::reset() {
  // Drops buffers that recorded commands may refer to, so the GPU must be done with them; begin()
  // calls this after its fence wait.
  if (buffers_.size() > 1) buffers_.erase(buffers_.begin(), buffers_.end() - 1);
  used_ = 0;
}

FrameSlot::FrameSlot(std::shared_ptr<GpuContext> context)
    : context_(context),
      data_(context,
            VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT |
                VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
            256 * 1024),
      staging_(context, VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT,
               4 * 1024 * 1024) {}

// On a failure the unique_ptr destroys the half-built slot, and the destructor skips the handles
// that are still null.
Result<std::unique_ptr<FrameSlot>> FrameSlot::create(std::shared_ptr<GpuContext> context) {
  std::unique_ptr<FrameSlot> slot(new FrameSlot(std::move(context)));
  VkDevice device = slot->context_->device();
  VkCommandPoolCreateInfo pool_info{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
  pool_info.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
  pool_info.queueFamilyIndex = slot->context_->queue_family();
  if (auto ok = check(vkCreateCommandPool(device, &pool_info, nullptr, &slot->command_pool_),
                      "vkCreateCommandPool");
      !ok) {
    return std::unexpected(ok.error());
  }
  VkCommandBufferAllocateInfo buffer_info{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
  buffer_info.commandPool = slot->command_pool_;
  buffer_info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  buffer_info.commandBufferCount = 1;
  if (auto ok = check(vkAllocateCommandBuffers(device, &buffer_info, &slot->commands_),
                      "vkAllocateCommandBuffers");
      !ok) {
    return std::unexpected(ok.error());
  }
  VkFenceCreateInfo fence_info{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
  // Signalled from the start: nothing has been submitted yet, so the first begin() would otherwise
  // wait for ever.
  fence_info.flags = VK_FENCE_CREATE_SIGNALED_BIT;
  if (auto ok = check(vkCreateFence(device, &fence_info, nullptr, &slot->fence_), "vkCreateFence");
      !ok) {
    return std::unexpected(ok.error());
  }
  if (auto pool = slot->add_descriptor_pool(); !pool) return std::unexpected(pool.error());
  return slot;
}

FrameSlot::~FrameSlot() {
  VkDevice device = context_->device();
  if (fence_ != VK_NULL_HANDLE) {
    // The members are destroyed after this body, so the wait also covers the arenas' buffers and
    // the kept objects.
    vkWaitForFences(device, 1, &fence_, VK_TRUE, std::numeric_limits<std::uint64_t>::max());
    vkDestroyFence(device, fence_, nullptr);
  }
  for (VkDescriptorPool pool : descriptor_pools_)
    vkDestroyDescriptorPool(device, pool, nullptr);
  if (command_pool_ != VK_NULL_HANDLE) vkDestroyCommandPool(device, command_pool_, nullptr);
}

Result<void> FrameSlot::begin() {
  VkDevice device = context_->device();
  if (auto ok = check(
          vkWaitForFences(device, 1, &fence_, VK_TRUE, std::numeric_limits<std::uint64_t>::max()),
          "waiting for a frame");
      !ok) {
    return ok;
  }
  kept_.clear();
  data_.reset();
  staging_.reset();
  // A reset frees all sets of a pool at once, so last frame's sets are invalid from here and
  // allocation starts again at the first pool.
  for (VkDescriptorPool pool : descriptor_pools_)
    vkResetDescriptorPool(device, pool, 0);
  current_pool_ = 0;
  // Resets the command buffer through its pool, which was created without the flag for resetting
  // buffers one by one.
  if (auto ok = check(vkResetCommandPool(device, command_pool_, 0), "vkResetCommandPool"); !ok) {
    return ok;
  }
  VkCommandBufferBeginInfo begin_info{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
  begin_info.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  return check(vkBeginCommandBuffer(commands_, &begin_info), "vkBeginCommandBuffer");
}

Result<VkDescriptorPool> FrameSlot::add_descriptor_pool() {
  // Room for 256 sets averaging one uniform buffer, two sampled images and one sampler; whichever
  // count runs out first exhausts the pool.
  std::array sizes{
      VkDescriptorPoolSize{VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, sets_per_pool},
      VkDescriptorPoolSize{VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, 2 * sets_per_pool},
      VkDescriptorPoolSize{VK_DESCRIPTOR_TYPE_SAMPLER, sets_per_pool},
  };
  VkDescriptorPoolCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
  info.maxSets = sets_per_pool;
  info.poolSizeCount = static_cast<std::uint32_t>(sizes.size());
  info.pPoolSizes = sizes.data();
  VkDescriptorPool pool = VK_NULL_HANDLE;
  if (auto ok = check(vkCreateDescriptorPool(context_->device(), &info, nullptr, &pool),
                      "vkCreateDescriptorPool");
      !ok) {
    return std::unexpected(ok.error());
  }
  descriptor_pools_.push_back(pool);
  return pool;
}

Result<VkDescriptorSet> FrameSlot::allocate_set(VkDescriptorSetLayout layout) {
  VkDescriptorSetAllocateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
  info.descriptorSetCount = 1;
  info.pSetLayouts = &layout;
  VkDescriptorSet set = VK_NULL_HANDLE;
  while (true) {
    info.descriptorPool = descriptor_pools_[current_pool_];
    VkResult result = vkAllocateDescriptorSets(context_->device(), &info, &set);
    if (result == VK_SUCCESS) return set;
    // These two results only say that this pool cannot serve the request, so the next one is
    // tried; other errors are returned.
    if (result != VK_ERROR_OUT_OF_POOL_MEMORY && result != VK_ERROR_FRAGMENTED_POOL) {
      return std::unexpected(Error{"vkAllocateDescriptorSets: " + vk_result_name(result)});
    }
    // Pools passed over are not tried again before the next begin(), even if a smaller set would
    // still fit.
    ++current_pool_;
    if (current_pool_ == descriptor_pools_.size()) {
      if (auto pool = add_descriptor_pool(); !pool) return std::unexpected(pool.error());
    }
  }
}

}  // namespace renderer::detail
