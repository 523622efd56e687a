#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

#include "renderer/error.h"

namespace renderer {

// How the renderer makes its own Vulkan instance and device.
struct ContextOptions {
  // The application and the engine named on the instance (empty: no name).
  std::string application_name;
  std::string engine_name;
  // The Khronos validation layer with a messenger that counts its errors. Unset: on when the
  // environment variable TARN_VULKAN_VALIDATION is "1".
  std::optional<bool> validation;
  // Surface and swapchain extensions for windows (needs GLFW's Vulkan support).
  bool presentation = false;
};

// What the renderer needs of a Vulkan instance, published so that another party (an OpenXR
// runtime through xrCreateVulkanInstanceKHR) can create it: the API version, the layers and the
// extensions, as a create info that stays valid while this object lives.
class InstanceRequirements {
 public:
  // Fails when validation or presentation is asked for and the loader cannot offer it.
  static Result<InstanceRequirements> for_options(const ContextOptions& options);
  InstanceRequirements(const InstanceRequirements&) = delete;
  InstanceRequirements& operator=(const InstanceRequirements&) = delete;
  InstanceRequirements(InstanceRequirements&&) = default;

  std::uint32_t api_version() const { return application_.apiVersion; }
  const std::vector<const char*>& layers() const { return layers_; }
  const std::vector<const char*>& extensions() const { return extensions_; }
  // Whether the instance gets the debug-utils extension for the validation messenger.
  bool debug_utils() const { return debug_utils_; }
  const VkInstanceCreateInfo& create_info();

 private:
  InstanceRequirements() = default;
  std::string application_name_;
  std::string engine_name_;
  VkApplicationInfo application_{VK_STRUCTURE_TYPE_APPLICATION_INFO};
  std::vector<const char*> layers_;
  std::vector<const char*> extensions_;
  bool debug_utils_ = false;
  VkInstanceCreateInfo info_{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
};

// What the renderer needs of a device: one queue with graphics (and presentation, when windows
// are wanted) in the family `queue_family` names, the extensions and the features, as a create
// info that stays valid while this object lives (for vkCreateDevice or xrCreateVulkanDeviceKHR).
class DeviceRequirements {
 public:
  // With a physical device: also the optional extensions it offers (VK_EXT_external_memory_host
  // on a Vulkan 1.1 device, for textures sampled straight from host memory).
  explicit DeviceRequirements(bool presentation, VkPhysicalDevice device = VK_NULL_HANDLE);
  DeviceRequirements(const DeviceRequirements&) = delete;
  DeviceRequirements& operator=(const DeviceRequirements&) = delete;

  const std::vector<const char*>& extensions() const { return extensions_; }
  bool host_memory_import() const { return host_memory_import_; }
  const VkPhysicalDeviceFeatures& features() const { return features_; }
  // The first queue family of the device with graphics; none when it has no such family.
  static std::optional<std::uint32_t> queue_family(VkPhysicalDevice device);
  // For the device's queue family; the renderer uses queue 0 of it.
  const VkDeviceCreateInfo& create_info(std::uint32_t queue_family);

 private:
  std::vector<const char*> extensions_;
  bool host_memory_import_ = false;
  VkPhysicalDeviceFeatures features_{};
  float priority_ = 1.0f;
  VkDeviceQueueCreateInfo queue_{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
  VkDeviceCreateInfo info_{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
};

// Vulkan objects made by someone else (an OpenXR runtime through XR_KHR_vulkan_enable2), best
// from the create infos of InstanceRequirements and DeviceRequirements: the renderer draws with
// them and never destroys them. They must come from the system's Vulkan loader.
struct ExternalVulkan {
  VkInstance instance = VK_NULL_HANDLE;
  VkPhysicalDevice physical_device = VK_NULL_HANDLE;
  VkDevice device = VK_NULL_HANDLE;
  std::uint32_t queue_family_index = 0;
  std::uint32_t queue_index = 0;
  // Device extensions that were enabled; VK_KHR_swapchain here allows windows as well, and
  // VK_EXT_external_memory_host textures sampled from host memory.
  std::vector<std::string> enabled_device_extensions;
  // A messenger of the renderer's own on the instance counts the validation layer's errors (the
  // instance needs VK_EXT_debug_utils). Unset: as ContextOptions::validation.
  std::optional<bool> validation;
};

// The instance, physical device, device and the one queue the renderer submits to. Shared by
// every GPU object, so it is destroyed after the last of them.
class GpuContext {
 public:
  static Result<std::shared_ptr<GpuContext>> create(const ContextOptions& options = {});
  static Result<std::shared_ptr<GpuContext>> adopt(const ExternalVulkan& external);

  // Lowest instance API version the renderer works with (its Vulkan 1.0 core use).
  static constexpr std::uint32_t minimum_api_version = VK_API_VERSION_1_0;

  GpuContext(const GpuContext&) = delete;
  GpuContext& operator=(const GpuContext&) = delete;
  ~GpuContext();

  VkInstance instance() const { return instance_; }
  VkPhysicalDevice physical_device() const { return physical_device_; }
  VkDevice device() const { return device_; }
  VkQueue queue() const { return queue_; }
  std::uint32_t queue_family() const { return queue_family_; }
  const VkPhysicalDeviceProperties& properties() const { return properties_; }
  std::string device_name() const { return properties_.deviceName; }
  bool owns_objects() const { return owned_; }
  bool supports_presentation() const { return swapchain_enabled_; }
  // Whether textures can be sampled straight from host memory (VK_EXT_external_memory_host), and
  // the alignment of such memory's address and size.
  bool imports_host_memory() const { return host_memory_import_; }
  VkDeviceSize host_pointer_alignment() const { return host_pointer_alignment_; }

  // Errors the validation layer reported so far (always 0 without validation).
  std::uint32_t validation_errors() const { return validation_errors_.load(); }

  // A memory type allowed by `type_bits` with all of `flags`, or an Error.
  Result<std::uint32_t> memory_type(std::uint32_t type_bits, VkMemoryPropertyFlags flags) const;

 private:
  GpuContext() = default;
  Result<void> pick_physical_device();
  Result<void> create_device(bool presentation);
  Result<void> attach_messenger();
  void load_device_properties();
  static VkBool32 VKAPI_PTR on_validation_message(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                  VkDebugUtilsMessageTypeFlagsEXT types,
                                                  const VkDebugUtilsMessengerCallbackDataEXT* data,
                                                  void* user);

  VkInstance instance_ = VK_NULL_HANDLE;
  VkDebugUtilsMessengerEXT messenger_ = VK_NULL_HANDLE;
  VkPhysicalDevice physical_device_ = VK_NULL_HANDLE;
  VkDevice device_ = VK_NULL_HANDLE;
  VkQueue queue_ = VK_NULL_HANDLE;
  std::uint32_t queue_family_ = 0;
  bool owned_ = false;  // the instance and device (the messenger is always ours)
  bool swapchain_enabled_ = false;
  bool host_memory_import_ = false;
  VkDeviceSize host_pointer_alignment_ = 0;
  VkPhysicalDeviceProperties properties_{};
  VkPhysicalDeviceMemoryProperties memory_properties_{};
  std::atomic<std::uint32_t> validation_errors_{0};
};

bool validation_requested_by_environment();

// Under the address sanitizer, keeps the Vulkan drivers and layers loaded so far mapped until the
// process ends. The loader unloads them with the last instance while memory they allocated is
// still referenced only from their own data; mapped, that data is still scanned and the memory
// is not taken for a leak. Elsewhere it does nothing. GpuContext::create and adopt call it; code
// that makes a Vulkan instance of its own calls it after making it.
void keep_driver_modules_loaded();

}  // namespace renderer
