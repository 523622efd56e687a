/*
 * Finds the Vulkan entry points for an instance and device and holds them in a VulkanDevice. A
 * mutex-guarded map gives the lookup function remembered for an instance, with the process's own
 * as the fallback; load goes from there to the device-level functions, and memory_type searches
 * the memory properties that load stored, so load has to come first.
 */
#include "vulkan_dispatch.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace oxtr {
namespace {

std::mutex& table_mutex() {
  static std::mutex m;
  return m;
}
std::map<VkInstance, PFN_vkGetInstanceProcAddr>& table() {
  static std::map<VkInstance, PFN_vkGetInstanceProcAddr> t;
  return t;
}

}  // namespace

void remember_instance_proc_addr(VkInstance instance, PFN_vkGetInstanceProcAddr function) {
  std::lock_guard lock(table_mutex());
  // Assignment replaces an older entry, so an instance handle value used again gets the newest
  // function.
  table()[instance] = function;
}

PFN_vkGetInstanceProcAddr instance_proc_addr(VkInstance instance) {
  {
    std::lock_guard lock(table_mutex());
    if (auto it = table().find(instance); it != table().end()) return it->second;
  }
  // Null when the process has no such symbol loaded; load then returns false.
  return reinterpret_cast<PFN_vkGetInstanceProcAddr>(dlsym(RTLD_DEFAULT, "vkGetInstanceProcAddr"));
}

bool VulkanDevice::load(VkInstance instance, VkPhysicalDevice physical, VkDevice logical) {
  const PFN_vkGetInstanceProcAddr gipa = instance_proc_addr(instance);
  if (gipa == nullptr) return false;
  auto gdpa = reinterpret_cast<PFN_vkGetDeviceProcAddr>(gipa(instance, "vkGetDeviceProcAddr"));
  auto memory_properties = reinterpret_cast<PFN_vkGetPhysicalDeviceMemoryProperties>(
      gipa(instance, "vkGetPhysicalDeviceMemoryProperties"));
  if (gdpa == nullptr || memory_properties == nullptr) return false;
  physical_device = physical;
  device = logical;
  memory_properties(physical, &memory);
  // A missing function does not stop the loading: the rest are still looked up, and `device` is
  // already set when false is returned.
  bool complete = true;
#define OXTR_VK_LOAD(name)                                   \
  name = reinterpret_cast<PFN_##name>(gdpa(logical, #name)); \
  complete = complete && name != nullptr;
  OXTR_VK_DEVICE_FUNCTIONS(OXTR_VK_LOAD)
#undef OXTR_VK_LOAD
  return complete;
}

// Bit i of `allowed` stands for memory type i. With `allowed` 0b0110, type 0 is skipped, and if
// type 1 lacks a flag but type 2 has them all, the result is 2.
int VulkanDevice::memory_type(std::uint32_t allowed, VkMemoryPropertyFlags flags) const {
  for (std::uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
    if ((allowed & (1u << i)) != 0 && (memory.memoryTypes[i].propertyFlags & flags) == flags)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace oxtr
