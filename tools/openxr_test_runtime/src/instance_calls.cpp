// Instance, system, view configuration and Vulkan set-up calls.

#include <fmt/format.h>

#include <openxr/openxr_reflection.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "calls.h"
#include "checks.h"
#include "state.h"
#include "vulkan_dispatch.h"

namespace oxtr {
namespace {

// Answers the first calls an OpenXR application makes, taking most replies from the scenario held
// in state(). Nearly every entry point passes its API name, a text of its arguments and a lambda
// to call(), and the lambda checks handles and structure types before it writes a result.
// create_instance stores an InstanceData under a new handle; later calls look it up by that
// handle, and the Vulkan calls record more in it. Vulkan set-up runs in order:
// create_vulkan_instance remembers the loader function, get_vulkan_device2 uses it to pick a
// device, and create_vulkan_device accepts just that device.
constexpr XrSystemId the_system = 1;

// One row of the table that both enumerate_extensions and known_extension read, so an extension
// added there is listed and accepted together.
struct Extension {
  const char* name;
  std::uint32_t version;
};
constexpr Extension extensions[] = {
    {XR_KHR_VULKAN_ENABLE2_EXTENSION_NAME, XR_KHR_vulkan_enable2_SPEC_VERSION},
    {XR_EXT_HAND_TRACKING_EXTENSION_NAME, XR_EXT_hand_tracking_SPEC_VERSION},
    {XR_EXTX_OVERLAY_EXTENSION_NAME, XR_EXTX_overlay_SPEC_VERSION},
};

// True unless the scenario's extensions_off holds exactly this name. It does not look at the
// table, so a name the runtime has never heard of also counts as offered; known_extension does the
// table check first.
bool offered(std::string_view name) {
  return std::ranges::find(state().scenario.extensions_off, name) ==
         state().scenario.extensions_off.end();
}

// An extension that the scenario switches off is treated like an unknown one, so create_instance
// refuses what enumerate_extensions leaves out.
bool known_extension(std::string_view name) {
  for (const Extension& e : extensions) {
    if (name == e.name) return offered(name);
  }
  return false;
}

// The instance is checked before the system, so a bad handle is reported even when the system id
// is wrong too. The id is compared with the one constant that get_system hands out; whether
// get_system was ever called is not tracked.
XrResult check_system(XrInstance instance, XrSystemId system, InstanceData** data) {
  if (XrResult r = check_instance(instance, data); XR_FAILED(r)) return r;
  return system == the_system ? XR_SUCCESS : XR_ERROR_SYSTEM_INVALID;
}

XrResult XRAPI_CALL enumerate_api_layers(std::uint32_t capacity, std::uint32_t* count,
                                         XrApiLayerProperties*) {
  // There are no layers to list, so the capacity does not matter and the properties array is left
  // untouched. create_instance matches this by refusing a nonzero enabledApiLayerCount.
  return call("xrEnumerateApiLayerProperties", "", [&] {
    if (count == nullptr) return XR_ERROR_VALIDATION_FAILURE;
    *count = 0;
    (void)capacity;
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL enumerate_extensions(const char* layer, std::uint32_t capacity,
                                         std::uint32_t* count, XrExtensionProperties* out) {
  return call("xrEnumerateInstanceExtensionProperties", fmt::format("capacity={}", capacity), [&] {
    // A null or empty layer name asks for the runtime's own extensions. A named layer cannot exist
    // here, as enumerate_api_layers reports none.
    if (layer != nullptr && *layer != '\0') return XR_ERROR_API_LAYER_NOT_PRESENT;
    std::vector<XrExtensionProperties> list;
    for (const Extension& e : extensions) {
      if (!offered(e.name)) continue;
      // The braces zero the rest of the structure, so copying at most size minus one characters
      // leaves the name terminated.
      XrExtensionProperties p{XR_TYPE_EXTENSION_PROPERTIES};
      std::strncpy(p.extensionName, e.name, XR_MAX_EXTENSION_NAME_SIZE - 1);
      p.extensionVersion = e.version;
      list.push_back(p);
    }
    // The caller's elements are examined just when the whole list fits. With three extensions
    // offered, a capacity of 0 or 1 skips this loop and leaves the answer to fill_list.
    if (out != nullptr && capacity >= list.size()) {
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (out[i].type != XR_TYPE_EXTENSION_PROPERTIES) return XR_ERROR_VALIDATION_FAILURE;
        // Takes over the caller's chain pointer; the fresh element has a null next, which would
        // cut the chain if the element were copied whole over the caller's.
        list[i].next = out[i].next;
      }
    }
    return fill_list(capacity, count, out, list);
  });
}

XrResult XRAPI_CALL create_instance(const XrInstanceCreateInfo* info, XrInstance* instance) {
  // This text and the extension list are built before call() runs the checks, so both have to cope
  // with a null info themselves.
  const std::string name = info != nullptr ? info->applicationInfo.applicationName : "";
  std::string enabled;
  for (std::uint32_t i = 0; info != nullptr && i < info->enabledExtensionCount; ++i)
    enabled += (i == 0 ? "" : ",") + std::string(info->enabledExtensionNames[i]);
  return call("xrCreateInstance", fmt::format("application={} extensions={}", name, enabled), [&] {
    if (info == nullptr || instance == nullptr || info->type != XR_TYPE_INSTANCE_CREATE_INFO)
      return XR_ERROR_VALIDATION_FAILURE;
    // Only the major version counts: 1.0 and 1.1 both pass, while 2.0 is refused.
    if (XR_VERSION_MAJOR(info->applicationInfo.apiVersion) != 1)
      return XR_ERROR_API_VERSION_UNSUPPORTED;
    if (name.empty()) return XR_ERROR_NAME_INVALID;
    // Filled locally and stored after the last check, so a refused request leaves no entry in
    // state().instances and uses up no handle.
    InstanceData data;
    data.application_name = name;
    for (std::uint32_t i = 0; i < info->enabledExtensionCount; ++i) {
      const std::string_view extension = info->enabledExtensionNames[i];
      if (!known_extension(extension)) return XR_ERROR_EXTENSION_NOT_PRESENT;
      // The flags gather over the loop with |=, so a later name cannot clear an earlier match.
      // require_vulkan and get_system_properties read them afterwards. The overlay extension is
      // accepted but sets no flag here.
      data.vulkan_enable2 |= extension == XR_KHR_VULKAN_ENABLE2_EXTENSION_NAME;
      data.hand_tracking |= extension == XR_EXT_HAND_TRACKING_EXTENSION_NAME;
    }
    // Comes after the extension loop, so a request with both an unknown extension and a layer
    // reports the extension.
    if (info->enabledApiLayerCount != 0) return XR_ERROR_API_LAYER_NOT_PRESENT;
    const std::uint64_t handle = new_handle(HandleKind::instance);
    state().instances.emplace(handle, std::move(data));
    *instance = as_handle<XrInstance>(handle);
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL get_instance_properties(XrInstance instance, XrInstanceProperties* out) {
  return call("xrGetInstanceProperties", "", [&] {
    InstanceData* data;
    if (XrResult r = check_instance(instance, &data); XR_FAILED(r)) return r;
    if (out == nullptr || out->type != XR_TYPE_INSTANCE_PROPERTIES)
      return XR_ERROR_VALIDATION_FAILURE;
    out->runtimeVersion = XR_MAKE_VERSION(1, 2, 3);
    std::strncpy(out->runtimeName, "openxr_test_runtime", XR_MAX_RUNTIME_NAME_SIZE - 1);
    return XR_SUCCESS;
  });
}

// Does not go through call(), so it looks the instance up itself.
XrResult XRAPI_CALL result_to_string(XrInstance instance, XrResult value, char* buffer) {
  if (find(state().instances, instance) == nullptr) return XR_ERROR_HANDLE_INVALID;
  const char* name = result_name(value);
  // result_name answers XR_UNKNOWN_RESULT for a value it cannot name, and the sign then picks the
  // wording, since negative results are failures in OpenXR. An unnamed -5000 becomes
  // XR_UNKNOWN_FAILURE_-5000 and an unnamed 5000 becomes XR_UNKNOWN_SUCCESS_5000.
  std::string text = std::strcmp(name, "XR_UNKNOWN_RESULT") != 0 ? std::string(name)
                     : value < 0 ? fmt::format("XR_UNKNOWN_FAILURE_{}", static_cast<int>(value))
                                 : fmt::format("XR_UNKNOWN_SUCCESS_{}", static_cast<int>(value));
  // strncpy writes no terminator when the text fills the count, so the last byte is set
  // separately.
  std::strncpy(buffer, text.c_str(), XR_MAX_RESULT_STRING_SIZE - 1);
  buffer[XR_MAX_RESULT_STRING_SIZE - 1] = '\0';
  return XR_SUCCESS;
}

// The OpenXR reflection header's list macro expands to one case per enumerator, so the names
// follow the installed headers without a table to maintain here. A value outside that list gives
// null, which the caller must handle.
const char* structure_type_name(XrStructureType type) {
  switch (type) {
#define OXTR_TYPE_CASE(name, value) \
  case name:                        \
    return #name;
    XR_LIST_ENUM_XrStructureType(OXTR_TYPE_CASE)
#undef OXTR_TYPE_CASE
        default : return nullptr;
  }
}

// Works like result_to_string, also outside call(), but an unnamed type has a single fallback
// wording, with its number appended.
XrResult XRAPI_CALL structure_type_to_string(XrInstance instance, XrStructureType value,
                                             char* buffer) {
  if (find(state().instances, instance) == nullptr) return XR_ERROR_HANDLE_INVALID;
  const char* name = structure_type_name(value);
  std::string text =
      name != nullptr ? name : fmt::format("XR_UNKNOWN_STRUCTURE_TYPE_{}", static_cast<int>(value));
  std::strncpy(buffer, text.c_str(), XR_MAX_STRUCTURE_NAME_SIZE - 1);
  buffer[XR_MAX_STRUCTURE_NAME_SIZE - 1] = '\0';
  return XR_SUCCESS;
}

XrResult XRAPI_CALL get_system(XrInstance instance, const XrSystemGetInfo* info, XrSystemId* id) {
  // Runs before the null check inside the lambda, hence the -1 for a missing info.
  return call("xrGetSystem", fmt::format("form_factor={}", info ? int(info->formFactor) : -1), [&] {
    InstanceData* data;
    if (XrResult r = check_instance(instance, &data); XR_FAILED(r)) return r;
    if (info == nullptr || id == nullptr || info->type != XR_TYPE_SYSTEM_GET_INFO)
      return XR_ERROR_VALIDATION_FAILURE;
    // Three outcomes are kept apart: handheld is a valid form factor this runtime lacks, a value
    // other than the two known here is invalid input, and a head-mounted display is supported but
    // may be absent, as the scenario's hmd_available says.
    if (info->formFactor == XR_FORM_FACTOR_HANDHELD_DISPLAY)
      return XR_ERROR_FORM_FACTOR_UNSUPPORTED;
    if (info->formFactor != XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY) return XR_ERROR_VALIDATION_FAILURE;
    if (!state().scenario.hmd_available) return XR_ERROR_FORM_FACTOR_UNAVAILABLE;
    *id = the_system;
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL get_system_properties(XrInstance instance, XrSystemId system,
                                          XrSystemProperties* out) {
  return call("xrGetSystemProperties", "", [&] {
    InstanceData* data;
    if (XrResult r = check_system(instance, system, &data); XR_FAILED(r)) return r;
    if (out == nullptr || out->type != XR_TYPE_SYSTEM_PROPERTIES)
      return XR_ERROR_VALIDATION_FAILURE;
    out->systemId = the_system;
    out->vendorId = 0x7a72;
    // A name as long as the field fills it without a terminating NUL, as a careless runtime
    // would.
    const std::string& name = state().scenario.system_name;
    // Zeroing first means a shorter name ends in NULs: the 13 characters of the default name are
    // followed by zeros. A longer name is cut at the field size by the min below.
    std::memset(out->systemName, 0, sizeof(out->systemName));
    std::memcpy(out->systemName, name.data(), std::min(name.size(), sizeof(out->systemName)));
    // The swapchain limits are twice the recommended view size, the same maximum that
    // enumerate_view_configuration_views reports; change both together. A view of 256 by 256 gives
    // 512 by 512.
    out->graphicsProperties = {state().scenario.view_width * 2, state().scenario.view_height * 2,
                               XR_MIN_COMPOSITION_LAYERS_SUPPORTED};
    out->trackingProperties = {XR_TRUE, XR_TRUE};
    for (auto* next = static_cast<XrBaseOutStructure*>(out->next); next != nullptr;
         next = next->next) {
      // Fills the hand tracking structure only if this instance enabled the extension; otherwise
      // it stays as the caller left it, like other chained types. Enabling the extension does not
      // imply support, which the scenario decides separately.
      if (next->type == XR_TYPE_SYSTEM_HAND_TRACKING_PROPERTIES_EXT && data->hand_tracking) {
        reinterpret_cast<XrSystemHandTrackingPropertiesEXT*>(next)->supportsHandTracking =
            state().scenario.hand_tracking ? XR_TRUE : XR_FALSE;
      }
    }
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL enumerate_blend_modes(XrInstance instance, XrSystemId system,
                                          XrViewConfigurationType type, std::uint32_t capacity,
                                          std::uint32_t* count, XrEnvironmentBlendMode* out) {
  return call("xrEnumerateEnvironmentBlendModes", fmt::format("capacity={}", capacity), [&] {
    InstanceData* data;
    if (XrResult r = check_system(instance, system, &data); XR_FAILED(r)) return r;
    if (type != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO)
      return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    // This local hides the function offered() within the lambda. The scenario's order is kept,
    // because OpenXR applications may read it as the runtime's order of preference.
    std::vector<XrEnvironmentBlendMode> offered;
    for (const std::uint32_t mode : state().scenario.blend_modes)
      offered.push_back(static_cast<XrEnvironmentBlendMode>(mode));
    return fill_list(capacity, count, out, offered);
  });
}

// Stereo is the one configuration listed, and the calls that take a configuration type refuse
// others to match.
XrResult XRAPI_CALL enumerate_view_configurations(XrInstance instance, XrSystemId system,
                                                  std::uint32_t capacity, std::uint32_t* count,
                                                  XrViewConfigurationType* out) {
  return call("xrEnumerateViewConfigurations", fmt::format("capacity={}", capacity), [&] {
    InstanceData* data;
    if (XrResult r = check_system(instance, system, &data); XR_FAILED(r)) return r;
    return fill_list(
        capacity, count, out,
        std::vector<XrViewConfigurationType>{XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO});
  });
}

XrResult XRAPI_CALL get_view_configuration_properties(XrInstance instance, XrSystemId system,
                                                      XrViewConfigurationType type,
                                                      XrViewConfigurationProperties* out) {
  return call("xrGetViewConfigurationProperties", "", [&] {
    InstanceData* data;
    if (XrResult r = check_system(instance, system, &data); XR_FAILED(r)) return r;
    if (type != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO)
      return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    if (out == nullptr || out->type != XR_TYPE_VIEW_CONFIGURATION_PROPERTIES)
      return XR_ERROR_VALIDATION_FAILURE;
    out->viewConfigurationType = type;
    // Tells the application that it may submit projection views with a field of view other than
    // the one it was given.
    out->fovMutable = XR_TRUE;
    return XR_SUCCESS;
  });
}

// Both eyes get the same description, built once and copied. Recommended sizes come straight from
// the scenario and maximum sizes are doubled.
XrResult XRAPI_CALL enumerate_view_configuration_views(XrInstance instance, XrSystemId system,
                                                       XrViewConfigurationType type,
                                                       std::uint32_t capacity, std::uint32_t* count,
                                                       XrViewConfigurationView* out) {
  return call("xrEnumerateViewConfigurationViews", fmt::format("capacity={}", capacity), [&] {
    InstanceData* data;
    if (XrResult r = check_system(instance, system, &data); XR_FAILED(r)) return r;
    if (type != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO)
      return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    const Scenario& sc = state().scenario;
    XrViewConfigurationView view{XR_TYPE_VIEW_CONFIGURATION_VIEW};
    view.recommendedImageRectWidth = sc.view_width;
    view.recommendedImageRectHeight = sc.view_height;
    view.maxImageRectWidth = sc.view_width * 2;
    view.maxImageRectHeight = sc.view_height * 2;
    // One sample as both recommendation and maximum means multisampled swapchains are not
    // advertised.
    view.recommendedSwapchainSampleCount = 1;
    view.maxSwapchainSampleCount = 1;
    std::vector<XrViewConfigurationView> list{view, view};
    // The 2 is the length of the list above. As in enumerate_extensions, types are checked and
    // chain pointers carried over only when the list fits.
    if (out != nullptr && capacity >= 2) {
      for (std::uint32_t i = 0; i < 2; ++i) {
        if (out[i].type != XR_TYPE_VIEW_CONFIGURATION_VIEW) return XR_ERROR_VALIDATION_FAILURE;
        list[i].next = out[i].next;
      }
    }
    return fill_list(capacity, count, out, list);
  });
}

// Gate for the Vulkan calls: they answer as unsupported functions unless create_instance was given
// the Vulkan extension. data is read only after check_system succeeds.
XrResult require_vulkan(XrInstance instance, XrSystemId system, InstanceData** data) {
  if (XrResult r = check_system(instance, system, data); XR_FAILED(r)) return r;
  return (*data)->vulkan_enable2 ? XR_SUCCESS : XR_ERROR_FUNCTION_UNSUPPORTED;
}

XrResult XRAPI_CALL get_vulkan_requirements2(XrInstance instance, XrSystemId system,
                                             XrGraphicsRequirementsVulkanKHR* out) {
  return call("xrGetVulkanGraphicsRequirements2KHR", "", [&] {
    InstanceData* data;
    if (XrResult r = require_vulkan(instance, system, &data); XR_FAILED(r)) return r;
    if (out == nullptr || out->type != XR_TYPE_GRAPHICS_REQUIREMENTS_VULKAN2_KHR)
      return XR_ERROR_VALIDATION_FAILURE;
    const auto& min = state().scenario.min_vulkan_version;
    // XrVersion packs its parts differently from a Vulkan version number, so these must be built
    // with the XR macro. The scenario's {1, 0, 0} becomes 1.0.0.
    out->minApiVersionSupported = XR_MAKE_VERSION(min[0], min[1], min[2]);
    out->maxApiVersionSupported = XR_MAKE_VERSION(1, 3, 0);
    // Set only once the query has succeeded. OpenXR requires this query before a session is
    // created, and the flag keeps a record of it for the instance.
    data->graphics_requirements_queried = true;
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL create_vulkan_instance(XrInstance instance,
                                           const XrVulkanInstanceCreateInfoKHR* info,
                                           VkInstance* vulkan_instance, VkResult* vulkan_result) {
  return call("xrCreateVulkanInstanceKHR", "", [&] {
    InstanceData* data;
    // Has to come before require_vulkan, which needs info->systemId. A null info is therefore
    // reported ahead of a bad instance handle.
    if (info == nullptr) return XR_ERROR_VALIDATION_FAILURE;
    if (XrResult r = require_vulkan(instance, info->systemId, &data); XR_FAILED(r)) return r;
    if (info->type != XR_TYPE_VULKAN_INSTANCE_CREATE_INFO_KHR || info->createFlags != 0 ||
        info->pfnGetInstanceProcAddr == nullptr || info->vulkanCreateInfo == nullptr ||
        vulkan_instance == nullptr || vulkan_result == nullptr)
      return XR_ERROR_VALIDATION_FAILURE;
    // vkCreateInstance is a global command, so Vulkan lets it be looked up with a null instance.
    // The application's create info and allocator are then passed on unchanged.
    auto create = reinterpret_cast<PFN_vkCreateInstance>(
        info->pfnGetInstanceProcAddr(VK_NULL_HANDLE, "vkCreateInstance"));
    if (create == nullptr) return XR_ERROR_RUNTIME_FAILURE;
    *vulkan_result = create(info->vulkanCreateInfo, info->vulkanAllocator, vulkan_instance);
    // The Vulkan error stays in *vulkan_result, where the caller finds the cause behind the
    // general runtime failure.
    if (*vulkan_result != VK_SUCCESS) return XR_ERROR_RUNTIME_FAILURE;
    // The structure passed to get_vulkan_device2 carries no loader function, so it is remembered
    // here under the new VkInstance.
    remember_instance_proc_addr(*vulkan_instance, info->pfnGetInstanceProcAddr);
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL get_vulkan_device2(XrInstance instance,
                                       const XrVulkanGraphicsDeviceGetInfoKHR* info,
                                       VkPhysicalDevice* device) {
  return call("xrGetVulkanGraphicsDevice2KHR", "", [&] {
    InstanceData* data;
    if (info == nullptr) return XR_ERROR_VALIDATION_FAILURE;
    if (XrResult r = require_vulkan(instance, info->systemId, &data); XR_FAILED(r)) return r;
    if (info->type != XR_TYPE_VULKAN_GRAPHICS_DEVICE_GET_INFO_KHR || device == nullptr ||
        info->vulkanInstance == VK_NULL_HANDLE)
      return XR_ERROR_VALIDATION_FAILURE;
    const PFN_vkGetInstanceProcAddr gipa = instance_proc_addr(info->vulkanInstance);
    auto enumerate = reinterpret_cast<PFN_vkEnumeratePhysicalDevices>(
        gipa(info->vulkanInstance, "vkEnumeratePhysicalDevices"));
    // Asks for one device only. With two GPUs Vulkan returns VK_INCOMPLETE and still fills the
    // first, so that result counts as success; a count of zero means there is no device.
    std::uint32_t count = 1;
    VkPhysicalDevice first = VK_NULL_HANDLE;
    const VkResult result = enumerate(info->vulkanInstance, &count, &first);
    if ((result != VK_SUCCESS && result != VK_INCOMPLETE) || count == 0)
      return XR_ERROR_RUNTIME_FAILURE;
    *device = first;
    // Stored only on success and replaced by a later successful call. create_vulkan_device needs
    // both values.
    data->vulkan_instance = info->vulkanInstance;
    data->vulkan_physical_device = first;
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL create_vulkan_device(XrInstance instance,
                                         const XrVulkanDeviceCreateInfoKHR* info,
                                         VkDevice* vulkan_device, VkResult* vulkan_result) {
  return call("xrCreateVulkanDeviceKHR", "", [&] {
    InstanceData* data;
    if (info == nullptr) return XR_ERROR_VALIDATION_FAILURE;
    if (XrResult r = require_vulkan(instance, info->systemId, &data); XR_FAILED(r)) return r;
    if (info->type != XR_TYPE_VULKAN_DEVICE_CREATE_INFO_KHR || info->createFlags != 0 ||
        info->pfnGetInstanceProcAddr == nullptr || info->vulkanCreateInfo == nullptr ||
        vulkan_device == nullptr || vulkan_result == nullptr)
      return XR_ERROR_VALIDATION_FAILURE;
    // Only the device recorded by get_vulkan_device2 for this instance is accepted, so another GPU
    // of the same machine is refused.
    if (info->vulkanPhysicalDevice != data->vulkan_physical_device)
      return XR_ERROR_VALIDATION_FAILURE;
    // The lookup uses the recorded VkInstance because the create info names only a physical
    // device.
    auto create = reinterpret_cast<PFN_vkCreateDevice>(
        info->pfnGetInstanceProcAddr(data->vulkan_instance, "vkCreateDevice"));
    if (create == nullptr) return XR_ERROR_RUNTIME_FAILURE;
    *vulkan_result = create(info->vulkanPhysicalDevice, info->vulkanCreateInfo,
                            info->vulkanAllocator, vulkan_device);
    return *vulkan_result == VK_SUCCESS ? XR_SUCCESS : XR_ERROR_RUNTIME_FAILURE;
  });
}

}  // namespace

// These constants carry the API names inside oxtr, and their PFN_ types make the compiler check
// each signature. A const at namespace scope is local to its source file unless an extern
// declaration comes first, so a new entry needs one to be reachable from elsewhere.
const PFN_xrEnumerateApiLayerProperties xrEnumerateApiLayerProperties = enumerate_api_layers;
const PFN_xrEnumerateInstanceExtensionProperties xrEnumerateInstanceExtensionProperties =
    enumerate_extensions;
const PFN_xrCreateInstance xrCreateInstance = create_instance;
const PFN_xrGetInstanceProperties xrGetInstanceProperties = get_instance_properties;
const PFN_xrResultToString xrResultToString = result_to_string;
const PFN_xrStructureTypeToString xrStructureTypeToString = structure_type_to_string;
const PFN_xrGetSystem xrGetSystem = get_system;
const PFN_xrGetSystemProperties xrGetSystemProperties = get_system_properties;
const PFN_xrEnumerateEnvironmentBlendModes xrEnumerateEnvironmentBlendModes = enumerate_blend_modes;
const PFN_xrEnumerateViewConfigurations xrEnumerateViewConfigurations =
    enumerate_view_configurations;
const PFN_xrGetViewConfigurationProperties xrGetViewConfigurationProperties =
    get_view_configuration_properties;
const PFN_xrEnumerateViewConfigurationViews xrEnumerateViewConfigurationViews =
    enumerate_view_configuration_views;
const PFN_xrGetVulkanGraphicsRequirements2KHR xrGetVulkanGraphicsRequirements2KHR =
    get_vulkan_requirements2;
const PFN_xrCreateVulkanInstanceKHR xrCreateVulkanInstanceKHR = create_vulkan_instance;
const PFN_xrGetVulkanGraphicsDevice2KHR xrGetVulkanGraphicsDevice2KHR = get_vulkan_device2;
const PFN_xrCreateVulkanDeviceKHR xrCreateVulkanDeviceKHR = create_vulkan_device;

}  // namespace oxtr
