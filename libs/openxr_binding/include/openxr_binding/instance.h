#pragma once

// The OpenXR instance: created through the Khronos loader, its functions in one dispatch table of
// ours (taken from xrGetInstanceProcAddr), shared by reference counting and destroyed with its
// last holder.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "openxr_binding/error.h"
#include "openxr_binding/extensions.h"
#include "openxr_binding/xr.h"

namespace openxr_binding {

template <class T>
using OxrResult = std::expected<T, OxrError>;

struct AppVersion {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  std::uint16_t patch = 0;
  // major * 2^24 + minor * 2^16 + patch.
  std::uint32_t packed() const {
    return (std::uint32_t{major} << 24) | (std::uint32_t{minor} << 16) | patch;
  }
};

// Sent to OpenXR and Vulkan; the name has at most 127 bytes.
struct AppInfo {
  std::string name;
  AppVersion version;
};

// The functions the binding calls on an instance and its objects.
struct OxrDispatch {
  PFN_xrDestroyInstance destroy_instance = nullptr;
  PFN_xrGetInstanceProperties get_instance_properties = nullptr;
  PFN_xrGetSystem get_system = nullptr;
  PFN_xrGetSystemProperties get_system_properties = nullptr;
  PFN_xrGetVulkanGraphicsRequirements2KHR get_vulkan_graphics_requirements2 = nullptr;
  PFN_xrCreateVulkanInstanceKHR create_vulkan_instance = nullptr;
  PFN_xrGetVulkanGraphicsDevice2KHR get_vulkan_graphics_device2 = nullptr;
  PFN_xrCreateVulkanDeviceKHR create_vulkan_device = nullptr;
  PFN_xrCreateSession create_session = nullptr;
  PFN_xrDestroySession destroy_session = nullptr;
  PFN_xrPollEvent poll_event = nullptr;
  PFN_xrResultToString result_to_string = nullptr;
  PFN_xrEnumerateViewConfigurations enumerate_view_configurations = nullptr;
  PFN_xrEnumerateViewConfigurationViews enumerate_view_configuration_views = nullptr;
  PFN_xrEnumerateSwapchainFormats enumerate_swapchain_formats = nullptr;
  PFN_xrEnumerateEnvironmentBlendModes enumerate_environment_blend_modes = nullptr;
  PFN_xrCreateSwapchain create_swapchain = nullptr;
  PFN_xrDestroySwapchain destroy_swapchain = nullptr;
  PFN_xrEnumerateSwapchainImages enumerate_swapchain_images = nullptr;
  PFN_xrAcquireSwapchainImage acquire_swapchain_image = nullptr;
  PFN_xrWaitSwapchainImage wait_swapchain_image = nullptr;
  PFN_xrReleaseSwapchainImage release_swapchain_image = nullptr;
  PFN_xrBeginSession begin_session = nullptr;
  PFN_xrEndSession end_session = nullptr;
  PFN_xrRequestExitSession request_exit_session = nullptr;
  PFN_xrWaitFrame wait_frame = nullptr;
  PFN_xrBeginFrame begin_frame = nullptr;
  PFN_xrEndFrame end_frame = nullptr;
  PFN_xrLocateViews locate_views = nullptr;
  PFN_xrCreateReferenceSpace create_reference_space = nullptr;
  PFN_xrDestroySpace destroy_space = nullptr;
  PFN_xrCreateActionSpace create_action_space = nullptr;
  PFN_xrLocateSpace locate_space = nullptr;
  PFN_xrStringToPath string_to_path = nullptr;
  PFN_xrCreateActionSet create_action_set = nullptr;
  PFN_xrDestroyActionSet destroy_action_set = nullptr;
  PFN_xrCreateAction create_action = nullptr;
  PFN_xrDestroyAction destroy_action = nullptr;
  PFN_xrSuggestInteractionProfileBindings suggest_interaction_profile_bindings = nullptr;
  PFN_xrAttachSessionActionSets attach_session_action_sets = nullptr;
  PFN_xrSyncActions sync_actions = nullptr;
  PFN_xrGetActionStateBoolean get_action_state_boolean = nullptr;
  PFN_xrGetActionStateFloat get_action_state_float = nullptr;
  PFN_xrGetActionStateVector2f get_action_state_vector2f = nullptr;
  // XR_EXT_hand_tracking: null unless the extension is enabled.
  PFN_xrCreateHandTrackerEXT create_hand_tracker = nullptr;
  PFN_xrDestroyHandTrackerEXT destroy_hand_tracker = nullptr;
  PFN_xrLocateHandJointsEXT locate_hand_joints = nullptr;
};

class InstanceHandle {
 public:
  static OxrResult<std::shared_ptr<InstanceHandle>> create(const XrInstanceCreateInfo& info);
  InstanceHandle(const InstanceHandle&) = delete;
  InstanceHandle& operator=(const InstanceHandle&) = delete;
  ~InstanceHandle();

  XrInstance handle() const { return instance_; }
  const OxrDispatch& fp() const { return dispatch_; }
  // The one table every holder of the instance calls through, for patching an entry in place.
  OxrDispatch& patchable_fp() { return dispatch_; }

 private:
  InstanceHandle() = default;
  XrInstance instance_ = XR_NULL_HANDLE;
  OxrDispatch dispatch_;
};

// The instance with the graphics backend it was made for and the application's information.
struct OxrInstance {
  std::shared_ptr<InstanceHandle> instance;
  GraphicsBackend backend = GraphicsBackend::Vulkan;
  AppInfo app_info;
};

// The extensions the runtime offers (no layer).
OxrResult<OxrExtensionSet> available_extensions();
// The extensions a backend needs of the runtime.
OxrExtensionSet backend_required_extensions(GraphicsBackend backend);
// The first backend of `wanted` (any, when absent) whose extensions the runtime offers.
OxrResult<GraphicsBackend> choose_backend(
    const OxrExtensionSet& available, const std::optional<std::vector<GraphicsBackend>>& wanted);
// xrCreateInstance for `backend` with the enabled extensions and the backend's.
OxrResult<OxrInstance> create_oxr_instance(const AppInfo& app_info, const OxrExtensionSet& enabled,
                                           GraphicsBackend backend);

}  // namespace openxr_binding
