/*
 * Creates and owns the OpenXR instance and the table of runtime functions that the rest of the
 * binding calls through fp(). available_extensions asks the runtime what it offers, choose_backend
 * matches that against the backends wanted, and create_oxr_instance turns the result into an
 * XrInstanceCreateInfo for InstanceHandle::create. The handle is held by shared_ptr, so the
 * instance is destroyed when its last holder lets go.
 */
#include "openxr_binding/instance.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "log_target.h"
#include "space_patch.h"

namespace openxr_binding {
namespace {

// The OpenXR API version the binding asks for.
constexpr XrVersion api_version = XR_MAKE_VERSION(1, 0, 34);

// A name the runtime does not know leaves function as it was and reports nothing, so a caller that
// can meet an absent function has to test the pointer, as the destructor does.
template <class F>
void load(XrInstance instance, const char* name, F& function) {
  PFN_xrVoidFunction pointer = nullptr;
  if (XR_SUCCEEDED(xrGetInstanceProcAddr(instance, name, &pointer))) {
    function = reinterpret_cast<F>(pointer);
  }
}

}  // namespace

// Makes the instance first and fills the table second, because the function pointers are looked up
// for that one instance. The lookups do not fail the call; only xrCreateInstance does.
OxrResult<std::shared_ptr<InstanceHandle>> InstanceHandle::create(
    const XrInstanceCreateInfo& info) {
  std::shared_ptr<InstanceHandle> handle(new InstanceHandle());
  if (const XrResult result = xrCreateInstance(&info, &handle->instance_); XR_FAILED(result)) {
    return std::unexpected(oxr_error::OpenXrError{result});
  }
  // A new OpenXR call needs a field in the dispatch table and a load line here; extension
  // functions belong in a guarded block like the one for hand tracking.
  auto& d = handle->dispatch_;
  const XrInstance i = handle->instance_;
  load(i, "xrDestroyInstance", d.destroy_instance);
  load(i, "xrGetInstanceProperties", d.get_instance_properties);
  load(i, "xrGetSystem", d.get_system);
  load(i, "xrGetSystemProperties", d.get_system_properties);
  load(i, "xrGetVulkanGraphicsRequirements2KHR", d.get_vulkan_graphics_requirements2);
  load(i, "xrCreateVulkanInstanceKHR", d.create_vulkan_instance);
  load(i, "xrGetVulkanGraphicsDevice2KHR", d.get_vulkan_graphics_device2);
  load(i, "xrCreateVulkanDeviceKHR", d.create_vulkan_device);
  load(i, "xrCreateSession", d.create_session);
  load(i, "xrDestroySession", d.destroy_session);
  load(i, "xrPollEvent", d.poll_event);
  load(i, "xrResultToString", d.result_to_string);
  load(i, "xrEnumerateViewConfigurations", d.enumerate_view_configurations);
  load(i, "xrEnumerateViewConfigurationViews", d.enumerate_view_configuration_views);
  load(i, "xrEnumerateSwapchainFormats", d.enumerate_swapchain_formats);
  load(i, "xrEnumerateEnvironmentBlendModes", d.enumerate_environment_blend_modes);
  load(i, "xrCreateSwapchain", d.create_swapchain);
  load(i, "xrDestroySwapchain", d.destroy_swapchain);
  load(i, "xrEnumerateSwapchainImages", d.enumerate_swapchain_images);
  load(i, "xrAcquireSwapchainImage", d.acquire_swapchain_image);
  load(i, "xrWaitSwapchainImage", d.wait_swapchain_image);
  load(i, "xrReleaseSwapchainImage", d.release_swapchain_image);
  load(i, "xrBeginSession", d.begin_session);
  load(i, "xrEndSession", d.end_session);
  load(i, "xrRequestExitSession", d.request_exit_session);
  load(i, "xrWaitFrame", d.wait_frame);
  load(i, "xrBeginFrame", d.begin_frame);
  load(i, "xrEndFrame", d.end_frame);
  load(i, "xrLocateViews", d.locate_views);
  load(i, "xrCreateReferenceSpace", d.create_reference_space);
  load(i, "xrDestroySpace", d.destroy_space);
  load(i, "xrCreateActionSpace", d.create_action_space);
  load(i, "xrLocateSpace", d.locate_space);
  load(i, "xrStringToPath", d.string_to_path);
  load(i, "xrCreateActionSet", d.create_action_set);
  load(i, "xrDestroyActionSet", d.destroy_action_set);
  load(i, "xrCreateAction", d.create_action);
  load(i, "xrDestroyAction", d.destroy_action);
  load(i, "xrSuggestInteractionProfileBindings", d.suggest_interaction_profile_bindings);
  load(i, "xrAttachSessionActionSets", d.attach_session_action_sets);
  load(i, "xrSyncActions", d.sync_actions);
  load(i, "xrGetActionStateBoolean", d.get_action_state_boolean);
  load(i, "xrGetActionStateFloat", d.get_action_state_float);
  load(i, "xrGetActionStateVector2f", d.get_action_state_vector2f);
  // Loaders and layers hand out an extension's functions even when it is not enabled.
  const auto enabled = [&](std::string_view extension) {
    // Comparing through string_view compares the text, not the addresses. With no extensions the
    // range is empty and the answer is false.
    return std::any_of(info.enabledExtensionNames,
                       info.enabledExtensionNames + info.enabledExtensionCount,
                       [&](const char* name) { return extension == name; });
  };
  // Left out of the table unless the extension was asked for, so the hand tracking pointers being
  // set tells that the extension is enabled.
  if (enabled(XR_EXT_HAND_TRACKING_EXTENSION_NAME)) {
    load(i, "xrCreateHandTrackerEXT", d.create_hand_tracker);
    load(i, "xrDestroyHandTrackerEXT", d.destroy_hand_tracker);
    load(i, "xrLocateHandJointsEXT", d.locate_hand_joints);
  }
  return handle;
}

// A handle whose creation failed has no instance to destroy and returns at once.
InstanceHandle::~InstanceHandle() {
  if (instance_ == XR_NULL_HANDLE) return;
  // Has to come before the destroy call, while the instance handle still names a live instance.
  forget_kept_spaces(instance_);
  if (dispatch_.destroy_instance != nullptr) {
    dispatch_.destroy_instance(instance_);
  } else {
    // Falls back on the loader's own entry point if the lookup gave none, so the instance does not
    // leak.
    xrDestroyInstance(instance_);
  }
}

// The usual OpenXR two-call pattern: the first call with capacity 0 asks for the count, the second
// fills the array.
OxrResult<OxrExtensionSet> available_extensions() {
  std::uint32_t count = 0;
  if (const XrResult r = xrEnumerateInstanceExtensionProperties(nullptr, 0, &count, nullptr);
      XR_FAILED(r)) {
    return std::unexpected(oxr_error::OpenXrError{r});
  }
  // Each element needs its type set before the call, as the runtime checks it; value-initialised
  // structs would not do.
  std::vector<XrExtensionProperties> properties(count, {XR_TYPE_EXTENSION_PROPERTIES});
  if (const XrResult r =
          xrEnumerateInstanceExtensionProperties(nullptr, count, &count, properties.data());
      XR_FAILED(r)) {
    return std::unexpected(oxr_error::OpenXrError{r});
  }
  // The second call may report fewer entries than the first. The min makes sure that resize only
  // shrinks, so no untyped entries are added.
  properties.resize(std::min<std::size_t>(count, properties.size()));
  std::vector<std::string> names;
  // strnlen stops one short of the field's size, so adding 1 for the NUL stays inside the field: a
  // name of 10 characters gives a string of 11 bytes.
  for (const auto& p : properties) {
    // The name with its NUL, as the runtime reports it.
    names.emplace_back(p.extensionName,
                       strnlen(p.extensionName, XR_MAX_EXTENSION_NAME_SIZE - 1) + 1);
  }
  return OxrExtensionSet::from_names(names);
}

// The parameter is unnamed because the answer is the same for each backend; a second backend would
// need a case here.
OxrExtensionSet backend_required_extensions(GraphicsBackend) {
  return OxrExtensionSet::of({XR_KHR_VULKAN_ENABLE2_EXTENSION_NAME});
}

// Without a wish list the first usable backend wins. With one, the caller's order decides, and an
// empty list matches nothing and gives NoAvailableBackend.
OxrResult<GraphicsBackend> choose_backend(
    const OxrExtensionSet& available, const std::optional<std::vector<GraphicsBackend>>& wanted) {
  std::vector<GraphicsBackend> usable;
  for (const auto backend : {GraphicsBackend::Vulkan}) {
    if (all_available_in(backend_required_extensions(backend), available))
      usable.push_back(backend);
  }
  if (!wanted) {
    if (!usable.empty()) return usable.front();
  } else {
    for (const auto backend : *wanted) {
      if (std::ranges::find(usable, backend) != usable.end()) return backend;
    }
  }
  return std::unexpected(oxr_error::NoAvailableBackend{});
}

// Checks the backend's extensions against the runtime again, so it can be called without
// choose_backend. Extensions in enabled are not checked: one that the runtime lacks makes instance
// creation fail.
OxrResult<OxrInstance> create_oxr_instance(const AppInfo& app_info, const OxrExtensionSet& enabled,
                                           GraphicsBackend backend) {
  auto available = available_extensions();
  if (!available) return std::unexpected(available.error());
  const auto required = backend_required_extensions(backend);
  if (!all_available_in(required, *available)) {
    return std::unexpected(oxr_error::UnavailableBackend{backend});
  }
  // The backend's own extensions are added whether or not the caller listed them. names owns the
  // text that pointers refers to, so it must outlive the create call.
  const auto names = union_of(enabled, required).names();
  std::vector<const char*> pointers;
  for (const auto& name : names)
    pointers.push_back(name.c_str());

  XrInstanceCreateInfo info{XR_TYPE_INSTANCE_CREATE_INFO};
  // Cuts the name to leave room for the NUL. The field holds 128 bytes, so a 200-byte name keeps
  // its first 127 and gets the NUL at index 127.
  const auto copy_name = [&](char* field) {
    const std::size_t size =
        std::min<std::size_t>(app_info.name.size(), XR_MAX_APPLICATION_NAME_SIZE - 1);
    std::memcpy(field, app_info.name.data(), size);
    field[size] = '\0';
  };
  copy_name(info.applicationInfo.applicationName);
  // The application's name and version stand in for the engine's too.
  copy_name(info.applicationInfo.engineName);
  info.applicationInfo.applicationVersion = app_info.version.packed();
  info.applicationInfo.engineVersion = app_info.version.packed();
  info.applicationInfo.apiVersion = api_version;
  info.enabledExtensionCount = static_cast<std::uint32_t>(pointers.size());
  info.enabledExtensionNames = pointers.data();
  auto instance = InstanceHandle::create(info);
  if (!instance) return std::unexpected(instance.error());
  return OxrInstance{std::move(*instance), backend, app_info};
}

}  // namespace openxr_binding
