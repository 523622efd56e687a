#pragma once

// The Vulkan functions the runtime calls on the application's instance and device, looked up
// through the application's vkGetInstanceProcAddr (so that its layers see them).

#include <cstdint>

#include "xr_types.h"

namespace oxtr {

// The application's vkGetInstanceProcAddr for a Vulkan instance made through
// xrCreateVulkanInstanceKHR, else the process's loader.
PFN_vkGetInstanceProcAddr instance_proc_addr(VkInstance instance);
void remember_instance_proc_addr(VkInstance instance, PFN_vkGetInstanceProcAddr function);

#define OXTR_VK_DEVICE_FUNCTIONS(X) \
  X(vkCreateImage)                  \
  X(vkDestroyImage)                 \
  X(vkGetImageMemoryRequirements)   \
  X(vkAllocateMemory)               \
  X(vkFreeMemory)                   \
  X(vkBindImageMemory)              \
  X(vkCreateBuffer)                 \
  X(vkDestroyBuffer)                \
  X(vkGetBufferMemoryRequirements)  \
  X(vkBindBufferMemory)             \
  X(vkMapMemory)                    \
  X(vkUnmapMemory)                  \
  X(vkCreateCommandPool)            \
  X(vkDestroyCommandPool)           \
  X(vkAllocateCommandBuffers)       \
  X(vkBeginCommandBuffer)           \
  X(vkEndCommandBuffer)             \
  X(vkResetCommandBuffer)           \
  X(vkCmdPipelineBarrier)           \
  X(vkCmdCopyImageToBuffer)         \
  X(vkCreateFence)                  \
  X(vkDestroyFence)                 \
  X(vkResetFences)                  \
  X(vkWaitForFences)                \
  X(vkQueueSubmit)                  \
  X(vkGetDeviceQueue)

struct VulkanDevice {
  VkPhysicalDevice physical_device = VK_NULL_HANDLE;
  VkDevice device = VK_NULL_HANDLE;
  VkPhysicalDeviceMemoryProperties memory{};
#define OXTR_VK_MEMBER(name) PFN_##name name = nullptr;
  OXTR_VK_DEVICE_FUNCTIONS(OXTR_VK_MEMBER)
#undef OXTR_VK_MEMBER

  // False when a function is missing.
  bool load(VkInstance instance, VkPhysicalDevice physical, VkDevice logical);
  // A memory type with all of `flags` among `allowed`, or -1.
  int memory_type(std::uint32_t allowed, VkMemoryPropertyFlags flags) const;
};

}  // namespace oxtr
