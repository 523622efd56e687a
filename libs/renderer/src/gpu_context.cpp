/*
 * Sets up the Vulkan instance, device and queue that the renderer works with, either made here by
 * GpuContext::create() or taken over from a host by adopt(). InstanceRequirements and
 * DeviceRequirements work out the layers, extensions and queue, and own the storage that the
 * Vulkan create-info structures point into. create() goes from instance to messenger to physical
 * device to logical device, each step using handles stored by the one before. Both ways end up
 * with the same cached properties, which memory_type() searches later. The destructor destroys the
 * device and instance only if owned_ is set, but the messenger in either case.
 */
#include "renderer/gpu_context.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fmt/core.h>

#include "renderer_log.h"

namespace renderer {
namespace {

constexpr const char* validation_layer = "VK_LAYER_KHRONOS_validation";

// Asks first for the count and then for the entries; the second call writes back how many it
// filled in, hence the last resize.
std::vector<VkExtensionProperties> instance_extensions_available() {
  std::uint32_t count = 0;
  vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
  std::vector<VkExtensionProperties> list(count);
  vkEnumerateInstanceExtensionProperties(nullptr, &count, list.data());
  list.resize(count);
  return list;
}

bool has_extension(const std::vector<VkExtensionProperties>& list, std::string_view name) {
  return std::ranges::any_of(list, [&](const auto& e) { return name == e.extensionName; });
}

bool has_layer(std::string_view name) {
  std::uint32_t count = 0;
  vkEnumerateInstanceLayerProperties(&count, nullptr);
  std::vector<VkLayerProperties> layers(count);
  vkEnumerateInstanceLayerProperties(&count, layers.data());
  layers.resize(count);
  return std::ranges::any_of(layers, [&](const auto& l) { return name == l.layerName; });
}

// Lower is preferred: discrete, integrated, virtual, CPU, anything else.
int device_rank(VkPhysicalDeviceType type) {
  switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
      return 1;
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
      return 2;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
      return 3;
    case VK_PHYSICAL_DEVICE_TYPE_CPU:
      return 4;
    default:
      return 5;
  }
}

}  // namespace

// Optional parts are added only if the loader offers them; a missing surface extension or
// validation layer that was asked for is an error instead.
Result<InstanceRequirements> InstanceRequirements::for_options(const ContextOptions& options) {
  InstanceRequirements needs;
  auto available = instance_extensions_available();
  if (options.presentation) {
    // VK_KHR_surface has to come first, as the check below looks at the front of the list: a
    // loader offering only VK_KHR_xlib_surface leaves that at the front and is refused.
    for (const char* name : {"VK_KHR_surface", "VK_KHR_xlib_surface", "VK_KHR_xcb_surface",
                             "VK_KHR_wayland_surface"}) {
      if (has_extension(available, name)) needs.extensions_.push_back(name);
    }
    if (needs.extensions_.empty() ||
        std::string_view(needs.extensions_.front()) != "VK_KHR_surface") {
      return std::unexpected(Error{"the Vulkan loader offers no surface extension for windows"});
    }
  }
  // An option that is set wins over the environment, even when it is set to false.
  if (options.validation.value_or(validation_requested_by_environment())) {
    if (!has_layer(validation_layer)) {
      return std::unexpected(
          Error{"Vulkan validation was requested but the layer "
                "VK_LAYER_KHRONOS_validation is not installed"});
    }
    needs.layers_.push_back(validation_layer);
    // Without this extension the layer is still enabled, but create() attaches no messenger, so
    // its messages are neither logged nor counted here.
    if (has_extension(available, VK_EXT_DEBUG_UTILS_EXTENSION_NAME)) {
      needs.extensions_.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
      needs.debug_utils_ = true;
    }
  }
  needs.application_name_ = options.application_name;
  needs.engine_name_ = options.engine_name;
  needs.application_.applicationVersion = 1;
  needs.application_.engineVersion = 1;
  needs.application_.apiVersion = VK_API_VERSION_1_3;
  return needs;
}

// The pointers are filled in at this call and not in for_options(), because returning the object
// by value may move the strings and leave earlier pointers behind. The result is valid only while
// this object lives unchanged.
const VkInstanceCreateInfo& InstanceRequirements::create_info() {
  application_.pApplicationName = application_name_.c_str();
  application_.pEngineName = engine_name_.c_str();
  info_.pApplicationInfo = &application_;
  info_.enabledLayerCount = static_cast<std::uint32_t>(layers_.size());
  info_.ppEnabledLayerNames = layers_.data();
  info_.enabledExtensionCount = static_cast<std::uint32_t>(extensions_.size());
  info_.ppEnabledExtensionNames = extensions_.data();
  return info_;
}

// Host memory import is optional and is recorded only when the device offers it; the swapchain
// extension is requested without a look, so vkCreateDevice reports a device that lacks it.
DeviceRequirements::DeviceRequirements(bool presentation, VkPhysicalDevice device) {
  if (presentation) extensions_.push_back(VK_KHR_SWAPCHAIN_EXTENSION_NAME);
  // Without a device there is nothing to ask, and the list holds only what does not depend on one.
  if (device == VK_NULL_HANDLE) return;
  VkPhysicalDeviceProperties properties;
  vkGetPhysicalDeviceProperties(device, &properties);
  // The import extension builds on external memory, which became core in Vulkan 1.1, as did the
  // properties query in load_device_properties().
  if (properties.apiVersion < VK_API_VERSION_1_1) return;
  std::uint32_t count = 0;
  vkEnumerateDeviceExtensionProperties(device, nullptr, &count, nullptr);
  std::vector<VkExtensionProperties> offered(count);
  vkEnumerateDeviceExtensionProperties(device, nullptr, &count, offered.data());
  offered.resize(count);
  if (has_extension(offered, VK_EXT_EXTERNAL_MEMORY_HOST_EXTENSION_NAME)) {
    extensions_.push_back(VK_EXT_EXTERNAL_MEMORY_HOST_EXTENSION_NAME);
    host_memory_import_ = true;
  }
}

// Takes the first family with graphics; Vulkan lets such a family do transfers as well, so one
// queue serves for both. Nothing is returned for a device without graphics.
std::optional<std::uint32_t> DeviceRequirements::queue_family(VkPhysicalDevice device) {
  std::uint32_t count = 0;
  vkGetPhysicalDeviceQueueFamilyProperties(device, &count, nullptr);
  std::vector<VkQueueFamilyProperties> families(count);
  vkGetPhysicalDeviceQueueFamilyProperties(device, &count, families.data());
  for (std::uint32_t i = 0; i < count; ++i) {
    if (families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) return i;
  }
  return std::nullopt;
}

// The structure points into this object, which must therefore outlive the vkCreateDevice call; a
// later call with another family overwrites the same structure.
const VkDeviceCreateInfo& DeviceRequirements::create_info(std::uint32_t queue_family) {
  queue_.queueFamilyIndex = queue_family;
  queue_.queueCount = 1;
  queue_.pQueuePriorities = &priority_;
  info_.queueCreateInfoCount = 1;
  info_.pQueueCreateInfos = &queue_;
  info_.enabledExtensionCount = static_cast<std::uint32_t>(extensions_.size());
  info_.ppEnabledExtensionNames = extensions_.data();
  info_.pEnabledFeatures = &features_;
  return info_;
}

bool validation_requested_by_environment() {
  const char* value = std::getenv("TARN_VULKAN_VALIDATION");
  // Only the exact text "1" switches validation on; "true", "0" and an unset variable all leave it
  // off.
  return value != nullptr && std::string_view(value) == "1";
}

Result<std::shared_ptr<GpuContext>> GpuContext::create(const ContextOptions& options) {
  auto needs = InstanceRequirements::for_options(options);
  if (!needs) return std::unexpected(needs.error());
  std::shared_ptr<GpuContext> context(new GpuContext());
  // Set before the first handle exists, so that an early return below lets the destructor clean up
  // what was made so far.
  context->owned_ = true;
  if (auto ok = check(vkCreateInstance(&needs->create_info(), nullptr, &context->instance_),
                      "vkCreateInstance");
      !ok) {
    return std::unexpected(ok.error());
  }
  // Creating the instance is what loads the drivers and layers, so an earlier call would find none
  // of them.
  keep_driver_modules_loaded();
  if (needs->debug_utils()) {
    if (auto attached = context->attach_messenger(); !attached) {
      return std::unexpected(attached.error());
    }
  }
  if (auto picked = context->pick_physical_device(); !picked)
    return std::unexpected(picked.error());
  if (auto made = context->create_device(options.presentation); !made) {
    return std::unexpected(made.error());
  }
  renderer_log().info("Vulkan device \"{}\" (API {}.{}.{})", context->device_name(),
                      VK_API_VERSION_MAJOR(context->properties_.apiVersion),
                      VK_API_VERSION_MINOR(context->properties_.apiVersion),
                      VK_API_VERSION_PATCH(context->properties_.apiVersion));
  return context;
}

// Does not set owned_, so the host keeps the duty of destroying its device and instance, and must
// keep them alive as long as this context.
Result<std::shared_ptr<GpuContext>> GpuContext::adopt(const ExternalVulkan& external) {
  if (external.instance == VK_NULL_HANDLE || external.physical_device == VK_NULL_HANDLE ||
      external.device == VK_NULL_HANDLE) {
    return std::unexpected(
        Error{"adopting Vulkan objects: instance, physical device and device "
              "must all be given"});
  }
  std::uint32_t family_count = 0;
  vkGetPhysicalDeviceQueueFamilyProperties(external.physical_device, &family_count, nullptr);
  // With two families, indices 0 and 1 pass and 2 is refused here, before vkGetDeviceQueue is
  // given an invalid index.
  if (external.queue_family_index >= family_count) {
    return std::unexpected(Error{
        fmt::format("adopting Vulkan objects: queue family {} does not exist (the device has {})",
                    external.queue_family_index, family_count)});
  }
  std::shared_ptr<GpuContext> context(new GpuContext());
  context->instance_ = external.instance;
  context->physical_device_ = external.physical_device;
  context->device_ = external.device;
  context->queue_family_ = external.queue_family_index;
  // Vulkan cannot be asked which extensions a device was created with, so the caller's list
  // decides for both flags.
  context->swapchain_enabled_ = std::ranges::any_of(
      external.enabled_device_extensions, [](const auto& e) { return e == "VK_KHR_swapchain"; });
  context->host_memory_import_ = std::ranges::any_of(
      external.enabled_device_extensions,
      [](const auto& e) { return e == VK_EXT_EXTERNAL_MEMORY_HOST_EXTENSION_NAME; });
  vkGetDeviceQueue(context->device_, external.queue_family_index, external.queue_index,
                   &context->queue_);
  // Comes after host_memory_import_ is set, because it reads that flag and may clear it.
  context->load_device_properties();
  keep_driver_modules_loaded();
  // Unlike create(), this tries to attach whenever validation is wanted, so a host instance
  // without VK_EXT_debug_utils makes adoption fail.
  if (external.validation.value_or(validation_requested_by_environment())) {
    if (auto attached = context->attach_messenger(); !attached) {
      return std::unexpected(attached.error());
    }
  }
  return context;
}

GpuContext::~GpuContext() {
  // The device goes before the messenger, so that validation messages about its destruction still
  // arrive; the instance goes last, as the messenger belongs to it.
  if (owned_ && device_ != VK_NULL_HANDLE) vkDestroyDevice(device_, nullptr);
  if (messenger_ != VK_NULL_HANDLE) {
    auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(instance_, "vkDestroyDebugUtilsMessengerEXT"));
    if (destroy != nullptr) destroy(instance_, messenger_, nullptr);
  }
  if (owned_ && instance_ != VK_NULL_HANDLE) vkDestroyInstance(instance_, nullptr);
}

Result<void> GpuContext::attach_messenger() {
  // An extension function has to be looked up through the instance, and comes back null if the
  // extension was not enabled there.
  auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
      vkGetInstanceProcAddr(instance_, "vkCreateDebugUtilsMessengerEXT"));
  if (create == nullptr) {
    return std::unexpected(
        Error{"validation was asked for, but the instance has no VK_EXT_debug_utils"});
  }
  VkDebugUtilsMessengerCreateInfoEXT info{VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
  info.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT |
                         VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
  info.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                     VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                     VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
  info.pfnUserCallback = &GpuContext::on_validation_message;
  // The callback gets this raw pointer, so the context must stay at its address until the
  // destructor removes the messenger.
  info.pUserData = this;
  return check(create(instance_, &info, nullptr, &messenger_), "vkCreateDebugUtilsMessengerEXT");
}

// Stores the device together with its queue family, which create_device() needs. Devices without a
// graphics queue are passed over whatever their type.
Result<void> GpuContext::pick_physical_device() {
  std::uint32_t count = 0;
  if (auto ok = check(vkEnumeratePhysicalDevices(instance_, &count, nullptr),
                      "vkEnumeratePhysicalDevices");
      !ok) {
    return ok;
  }
  std::vector<VkPhysicalDevice> devices(count);
  vkEnumeratePhysicalDevices(instance_, &count, devices.data());
  std::optional<int> best_rank;
  for (VkPhysicalDevice device : devices) {
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(device, &properties);
    auto family = DeviceRequirements::queue_family(device);
    if (!family) continue;
    int rank = device_rank(properties.deviceType);
    // The strict comparison keeps the first of equals: with integrated (2), discrete (1), discrete
    // (1) the second device is chosen.
    if (!best_rank || rank < *best_rank) {
      best_rank = rank;
      physical_device_ = device;
      queue_family_ = *family;
    }
  }
  // Reached with a null handle when no device was listed or none had a graphics queue.
  if (physical_device_ == VK_NULL_HANDLE) {
    return std::unexpected(Error{"no Vulkan device with a graphics queue was found"});
  }
  return {};
}

Result<void> GpuContext::create_device(bool presentation) {
  DeviceRequirements needs(presentation, physical_device_);
  if (auto ok = check(
          vkCreateDevice(physical_device_, &needs.create_info(queue_family_), nullptr, &device_),
          "vkCreateDevice");
      !ok) {
    return ok;
  }
  swapchain_enabled_ = presentation;
  // Must be set before load_device_properties(), which queries the import alignment only when this
  // flag is on.
  host_memory_import_ = needs.host_memory_import();
  // Index 0 is the only queue, since create_info() requests just one.
  vkGetDeviceQueue(device_, queue_family_, 0, &queue_);
  load_device_properties();
  return {};
}

void GpuContext::load_device_properties() {
  vkGetPhysicalDeviceProperties(physical_device_, &properties_);
  vkGetPhysicalDeviceMemoryProperties(physical_device_, &memory_properties_);
  // Also covers adopted devices, whose flag came from the caller's list without a version check;
  // the query below needs Vulkan 1.1.
  if (properties_.apiVersion < VK_API_VERSION_1_1) host_memory_import_ = false;
  if (!host_memory_import_) return;
  VkPhysicalDeviceExternalMemoryHostPropertiesEXT host{
      VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_EXTERNAL_MEMORY_HOST_PROPERTIES_EXT};
  VkPhysicalDeviceProperties2 properties{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
  // Chained structures are filled in by the same query, so the alignment arrives in host.
  properties.pNext = &host;
  vkGetPhysicalDeviceProperties2(physical_device_, &properties);
  // At least 1, so that the alignment is never zero.
  host_pointer_alignment_ = std::max<VkDeviceSize>(host.minImportedHostPointerAlignment, 1);
}

// Returns the first type that the resource allows and that has all the wanted flags; extra flags
// on a type do no harm. Vulkan orders its types so that the first match is the one to prefer.
Result<std::uint32_t> GpuContext::memory_type(std::uint32_t type_bits,
                                              VkMemoryPropertyFlags flags) const {
  for (std::uint32_t i = 0; i < memory_properties_.memoryTypeCount; ++i) {
    // Bit i of type_bits stands for memory type i: 0b1010 allows only types 1 and 3. Vulkan has at
    // most 32 types, so the shift stays within the word.
    if ((type_bits & (1u << i)) &&
        (memory_properties_.memoryTypes[i].propertyFlags & flags) == flags) {
      return i;
    }
  }
  return std::unexpected(Error{fmt::format("no Vulkan memory type with flags {:#x}", flags)});
}

VkBool32 VKAPI_PTR GpuContext::on_validation_message(
    VkDebugUtilsMessageSeverityFlagBitsEXT severity, VkDebugUtilsMessageTypeFlagsEXT,
    const VkDebugUtilsMessengerCallbackDataEXT* data, void* user) {
  auto* context = static_cast<GpuContext*>(user);
  if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) {
    // Vulkan may call this from whichever thread made the offending call, hence the atomic
    // addition.
    context->validation_errors_.fetch_add(1);
    renderer_log().error("Vulkan validation: {}", data->pMessage);
  } else {
    renderer_log().warn("Vulkan validation: {}", data->pMessage);
  }
  // False lets the Vulkan call that caused the message go ahead; true would make it fail.
  return VK_FALSE;
}

}  // namespace renderer
