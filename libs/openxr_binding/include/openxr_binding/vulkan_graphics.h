#pragma once

// One Vulkan instance, physical device, device and queue shared by the OpenXR runtime and the
// renderer: the runtime creates them (XR_KHR_vulkan_enable2), the renderer adopts them. The
// device and the instance are destroyed after the renderer's context, with its last holder.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "openxr_binding/instance.h"
#include "renderer/gpu_context.h"
#include "renderer/renderer.h"
#include "renderer/texture_format.h"

namespace openxr_binding {

// Vulkan extensions an application wants beyond the renderer's; static, NUL-terminated names.
struct OxrManualGraphicsConfig {
  std::vector<const char*> instance_extensions;
  std::vector<const char*> device_extensions;
};

// The values of XrGraphicsBindingVulkanKHR; the handles are borrowed from RendererHandles.
struct SessionGraphicsCreateInfo {
  VkInstance instance = VK_NULL_HANDLE;
  VkPhysicalDevice physical_device = VK_NULL_HANDLE;
  VkDevice device = VK_NULL_HANDLE;
  std::uint32_t queue_family_index = 0;
  std::uint32_t queue_index = 0;
  // What keeps the device alive while a session created on it exists.
  std::shared_ptr<const void> keep_alive;
};

// The renderer's context over the shared objects.
struct RendererHandles {
  std::shared_ptr<renderer::GpuContext> context;
};

struct VulkanGraphics {
  RendererHandles renderer;
  SessionGraphicsCreateInfo session;
};

// What the graphics layer itself needs besides the configuration (surfaces for windows).
struct VulkanGraphicsOptions {
  bool presentation = false;
  // The engine named on an instance made without a runtime (empty: the application's name).
  std::string fallback_engine_name;
  std::uint32_t fallback_engine_version = 1;
};

// The Vulkan version the binding targets.
inline constexpr std::uint32_t target_vulkan_version = VK_MAKE_API_VERSION(0, 1, 2, 0);

// Accepts a runtime whose minimum is at most 1.2.0 and whose maximum's major is at least 1;
// otherwise logs the range and fails with FailedGraphicsRequirements.
OxrResult<void> check_vulkan_requirements(XrVersion min_api, XrVersion max_api);

// Entries equal to the one directly before them are dropped.
std::vector<const char*> without_adjacent_repeats(std::vector<const char*> names);
// The renderer's device extensions, the five the binding always asks for, then the
// configuration's.
std::vector<const char*> device_extension_list(const std::vector<const char*>& renderer_needs,
                                               const OxrManualGraphicsConfig* config);

OxrResult<VulkanGraphics> init_vulkan_graphics(const AppInfo& app_info, const OxrInstance& instance,
                                               XrSystemId system,
                                               const OxrManualGraphicsConfig* config,
                                               const VulkanGraphicsOptions& options = {});

// Without a runtime, for an application that asked for it: its own instance, the best ranked
// physical device (the first of equal rank) and a device on it.
OxrResult<RendererHandles> init_fallback_vulkan_graphics(const AppInfo& app_info,
                                                         const OxrManualGraphicsConfig& config,
                                                         const VulkanGraphicsOptions& options = {});

// Discrete 1, integrated 2, other 3, virtual 4, CPU 5, anything else 6: lower is preferred.
int physical_device_rank(VkPhysicalDeviceType type);
// The first of the best ranked types; none for none.
std::optional<std::size_t> preferred_physical_device(std::span<const VkPhysicalDeviceType> types);

// A swapchain image's layer as a target the renderer draws into; the swapchain keeps the image.
struct SwapchainImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t array_layers = 1;
};
OxrResult<std::shared_ptr<renderer::RenderTarget>> wrap_swapchain_image(
    VkImage image, renderer::Renderer& renderer, renderer::TextureFormat format,
    SwapchainImageSize size, std::uint32_t layer);

}  // namespace openxr_binding
