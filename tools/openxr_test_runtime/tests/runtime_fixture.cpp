/*
 * Takes a test from nothing to a focused OpenXR session by the calls an application makes, and
 * looks up the runtime's control functions directly in its library. The control table is filled
 * while the fixture is constructed, so a scenario can be set before the instance exists. Each
 * stage rests on the one before: start() gives the instance, create_session() the Vulkan objects
 * and the session, begin_session() starts it, and run_to_focused() runs frames until it has focus.
 * The handles are kept in the fixture's members for the destructor to take down.
 */
#include "runtime_fixture.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "renderer/gpu_context.h"

namespace oxtr::testing {

Control Control::load() {
  // An unset variable and a library that does not load end in the same exception. The handle is
  // not closed, so the pointers looked up below stay valid after this returns.
  const char* library = std::getenv("OPENXR_TEST_RUNTIME_LIBRARY");
  void* handle = library != nullptr ? dlopen(library, RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (handle == nullptr) throw std::runtime_error("cannot load the test runtime");
  auto get = [&](const char* name) {
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) throw std::runtime_error(std::string("no ") + name);
    return symbol;
  };
  Control c{};
  // decltype takes each signature from the field in Control. The compiler cannot compare it with
  // the exported function, so the two have to change together.
  c.set_scenario = reinterpret_cast<decltype(c.set_scenario)>(get("oxtr_set_scenario"));
  c.apply_step = reinterpret_cast<decltype(c.apply_step)>(get("oxtr_apply_step"));
  c.force_result = reinterpret_cast<decltype(c.force_result)>(get("oxtr_force_result"));
  c.set_head_pose = reinterpret_cast<decltype(c.set_head_pose)>(get("oxtr_set_head_pose"));
  c.set_hand_pose = reinterpret_cast<decltype(c.set_hand_pose)>(get("oxtr_set_hand_pose"));
  c.set_hand_joints = reinterpret_cast<decltype(c.set_hand_joints)>(get("oxtr_set_hand_joints"));
  c.call_count = reinterpret_cast<decltype(c.call_count)>(get("oxtr_call_count"));
  c.call_log = reinterpret_cast<decltype(c.call_log)>(get("oxtr_call_log"));
  c.destroyed = reinterpret_cast<decltype(c.destroyed)>(get("oxtr_destroyed"));
  c.overlay_structs = reinterpret_cast<decltype(c.overlay_structs)>(get("oxtr_overlay_structs"));
  c.view_count = reinterpret_cast<decltype(c.view_count)>(get("oxtr_view_count"));
  c.view_image = reinterpret_cast<decltype(c.view_image)>(get("oxtr_view_image"));
  return c;
}

std::string Control::log() const {
  std::string text(call_log(nullptr, 0), '\0');
  call_log(text.data(), text.size());
  return text;
}

ProjectionSubmission::ProjectionSubmission(XrSwapchain swapchain, XrSpace space,
                                           XrTime display_time, const XrRect2Di (&rects)[2]) {
  for (int i = 0; i < 2; ++i) {
    views[i] = {XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW};
    // An all-zero quaternion is not a valid orientation; w = 1 makes it the identity.
    views[i].pose.orientation.w = 1;
    views[i].subImage = {swapchain, rects[i], 0};
  }
  layer.space = space;
  layer.viewCount = 2;
  layer.views = views;
  layers[0] = reinterpret_cast<const XrCompositionLayerBaseHeader*>(&layer);
  end.displayTime = display_time;
  end.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
  end.layerCount = 1;
  end.layers = layers;
}

RuntimeTest::~RuntimeTest() {
  // The session and its swapchains go with the XrInstance and depend on the Vulkan device, so it
  // is destroyed first, then the device, then the VkInstance the device came from. The null checks
  // cover a test that stopped partway.
  if (instance_ != XR_NULL_HANDLE) xrDestroyInstance(instance_);
  if (vk_device_ != VK_NULL_HANDLE) vkDestroyDevice(vk_device_, nullptr);
  if (vk_instance_ != VK_NULL_HANDLE) vkDestroyInstance(vk_instance_, nullptr);
}

void RuntimeTest::start(const std::string& scenario, std::vector<const char*> extensions) {
  ASSERT_EQ(control_.set_scenario(scenario.c_str()), 0) << scenario;
  XrInstanceCreateInfo info{XR_TYPE_INSTANCE_CREATE_INFO};
  std::strcpy(info.applicationInfo.applicationName, "runtime test");
  info.applicationInfo.apiVersion = XR_CURRENT_API_VERSION;
  info.enabledExtensionCount = static_cast<std::uint32_t>(extensions.size());
  info.enabledExtensionNames = extensions.data();
  ASSERT_EQ(xrCreateInstance(&info, &instance_), XR_SUCCESS);
}

XrResult RuntimeTest::create_session(const void* extra_chain) {
  XrSystemGetInfo system{XR_TYPE_SYSTEM_GET_INFO};
  system.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
  if (XrResult r = xrGetSystem(instance_, &system, &system_); XR_FAILED(r)) return r;
  XrGraphicsRequirementsVulkan2KHR requirements{XR_TYPE_GRAPHICS_REQUIREMENTS_VULKAN2_KHR};
  // OpenXR requires this call before xrCreateSession, which otherwise fails with
  // XR_ERROR_GRAPHICS_REQUIREMENTS_CALL_MISSING. The version range it returns is not used.
  function<PFN_xrGetVulkanGraphicsRequirements2KHR>("xrGetVulkanGraphicsRequirements2KHR")(
      instance_, system_, &requirements);
  VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
  app.apiVersion = VK_API_VERSION_1_1;
  VkInstanceCreateInfo vk_info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
  vk_info.pApplicationInfo = &app;
  XrVulkanInstanceCreateInfoKHR xr_vk{XR_TYPE_VULKAN_INSTANCE_CREATE_INFO_KHR};
  xr_vk.systemId = system_;
  xr_vk.pfnGetInstanceProcAddr = vkGetInstanceProcAddr;
  xr_vk.vulkanCreateInfo = &vk_info;
  VkResult vk_result = VK_SUCCESS;
  if (XrResult r = function<PFN_xrCreateVulkanInstanceKHR>("xrCreateVulkanInstanceKHR")(
          instance_, &xr_vk, &vk_instance_, &vk_result);
      XR_FAILED(r))
    return r;
  renderer::keep_driver_modules_loaded();
  XrVulkanGraphicsDeviceGetInfoKHR device_info{XR_TYPE_VULKAN_GRAPHICS_DEVICE_GET_INFO_KHR};
  device_info.systemId = system_;
  device_info.vulkanInstance = vk_instance_;
  function<PFN_xrGetVulkanGraphicsDevice2KHR>("xrGetVulkanGraphicsDevice2KHR")(
      instance_, &device_info, &vk_physical_);
  const float priority = 1.0f;
  // One queue, index 0 of family 0. The session binding below leaves its family and queue index at
  // zero and so names this same queue.
  VkDeviceQueueCreateInfo queue{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
  queue.queueFamilyIndex = 0;
  queue.queueCount = 1;
  queue.pQueuePriorities = &priority;
  VkDeviceCreateInfo device{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
  device.queueCreateInfoCount = 1;
  device.pQueueCreateInfos = &queue;
  XrVulkanDeviceCreateInfoKHR xr_device{XR_TYPE_VULKAN_DEVICE_CREATE_INFO_KHR};
  xr_device.systemId = system_;
  xr_device.pfnGetInstanceProcAddr = vkGetInstanceProcAddr;
  xr_device.vulkanPhysicalDevice = vk_physical_;
  xr_device.vulkanCreateInfo = &device;
  if (XrResult r = function<PFN_xrCreateVulkanDeviceKHR>("xrCreateVulkanDeviceKHR")(
          instance_, &xr_device, &vk_device_, &vk_result);
      XR_FAILED(r))
    return r;
  XrGraphicsBindingVulkan2KHR binding{XR_TYPE_GRAPHICS_BINDING_VULKAN2_KHR};
  // Hangs behind the graphics binding, so a test can add its own structures to the chain
  // xrCreateSession reads; null simply ends the chain.
  binding.next = extra_chain;
  binding.instance = vk_instance_;
  binding.physicalDevice = vk_physical_;
  binding.device = vk_device_;
  XrSessionCreateInfo info{XR_TYPE_SESSION_CREATE_INFO};
  info.next = &binding;
  info.systemId = system_;
  return xrCreateSession(instance_, &info, &session_);
}

bool RuntimeTest::poll_until(XrSessionState state) {
  XrEventDataBuffer event{XR_TYPE_EVENT_DATA_BUFFER};
  // An empty queue gives XR_EVENT_UNAVAILABLE, which ends the loop. Events ahead of the wanted one
  // are dropped and those behind it stay queued, so states have to be polled in the order they
  // occur: once FOCUSED was found, an earlier READY is gone.
  while (xrPollEvent(instance_, &event) == XR_SUCCESS) {
    if (event.type == XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED &&
        reinterpret_cast<XrEventDataSessionStateChanged&>(event).state == state)
      return true;
    // The poll has overwritten the type, which must be XR_TYPE_EVENT_DATA_BUFFER again for the
    // next call.
    event = {XR_TYPE_EVENT_DATA_BUFFER};
  }
  return false;
}

void RuntimeTest::begin_session() {
  ASSERT_EQ(create_session(), XR_SUCCESS);
  ASSERT_TRUE(poll_until(XR_SESSION_STATE_READY));
  XrSessionBeginInfo begin{XR_TYPE_SESSION_BEGIN_INFO};
  begin.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
  ASSERT_EQ(xrBeginSession(session_, &begin), XR_SUCCESS);
}

XrResult RuntimeTest::run_frame(XrFrameState* frame) {
  XrFrameState local{XR_TYPE_FRAME_STATE};
  // The predicted time is needed below even when the caller does not want the state. A caller's
  // own frame must come with its type set.
  XrFrameState* state = frame != nullptr ? frame : &local;
  if (XrResult r = xrWaitFrame(session_, nullptr, state); XR_FAILED(r)) return r;
  if (XrResult r = xrBeginFrame(session_, nullptr); XR_FAILED(r)) return r;
  XrFrameEndInfo end{XR_TYPE_FRAME_END_INFO};
  end.displayTime = state->predictedDisplayTime;
  end.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
  return xrEndFrame(session_, &end);
}

void RuntimeTest::run_to_focused() {
  begin_session();
  // A session moves past READY only as its frame loop runs. After these empty frames the poll
  // below skips the states queued ahead of FOCUSED.
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(run_frame(), XR_SUCCESS);
  ASSERT_TRUE(poll_until(XR_SESSION_STATE_FOCUSED));
}

XrSpace RuntimeTest::reference_space(XrReferenceSpaceType type) {
  XrReferenceSpaceCreateInfo info{XR_TYPE_REFERENCE_SPACE_CREATE_INFO};
  info.referenceSpaceType = type;
  info.poseInReferenceSpace.orientation.w = 1;
  XrSpace space = XR_NULL_HANDLE;
  // EXPECT, because ASSERT cannot be used in a function that returns a value. On failure the test
  // is marked failed and goes on with the null handle.
  EXPECT_EQ(xrCreateReferenceSpace(session_, &info, &space), XR_SUCCESS);
  return space;
}

XrSwapchain RuntimeTest::make_swapchain(std::uint32_t width, std::uint32_t height,
                                        std::int64_t format, XrSwapchainUsageFlags usage) {
  XrSwapchainCreateInfo info{XR_TYPE_SWAPCHAIN_CREATE_INFO};
  info.usageFlags = usage;
  info.format = format;
  info.sampleCount = 1;
  info.width = width;
  info.height = height;
  // One face makes a plain 2D image, where a cube has six. The single array layer fits the array
  // index 0 that ProjectionSubmission puts into its views.
  info.faceCount = 1;
  info.arraySize = 1;
  info.mipCount = 1;
  XrSwapchain swapchain = XR_NULL_HANDLE;
  EXPECT_EQ(xrCreateSwapchain(session_, &info, &swapchain), XR_SUCCESS);
  return swapchain;
}

void RuntimeTest::cycle_image(XrSwapchain swapchain) {
  std::uint32_t index = 0;
  // OpenXR demands this order: an image is released only after a successful wait, and waited for
  // only after it was acquired. Nothing is drawn, so the index goes unused.
  ASSERT_EQ(xrAcquireSwapchainImage(swapchain, nullptr, &index), XR_SUCCESS);
  XrSwapchainImageWaitInfo wait{XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO};
  wait.timeout = XR_INFINITE_DURATION;
  ASSERT_EQ(xrWaitSwapchainImage(swapchain, &wait), XR_SUCCESS);
  ASSERT_EQ(xrReleaseSwapchainImage(swapchain, nullptr), XR_SUCCESS);
}

XrPath RuntimeTest::path(const char* text) {
  XrPath p = XR_NULL_PATH;
  EXPECT_EQ(xrStringToPath(instance_, text, &p), XR_SUCCESS) << text;
  return p;
}

}  // namespace oxtr::testing
