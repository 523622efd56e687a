#pragma once

// A test's own instance of the test runtime through the real loader, with the runtime's control
// functions, a Vulkan device made through XR_KHR_vulkan_enable2 and a running session on demand.

#include <gtest/gtest.h>
#include <vulkan/vulkan.h>

#define XR_USE_GRAPHICS_API_VULKAN
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>

#include <string>
#include <vector>

namespace oxtr::testing {

// The control functions of the runtime library (the loader's copy of it).
struct Control {
  int (*set_scenario)(const char*);
  int (*apply_step)(const char*);
  void (*force_result)(const char*, std::uint64_t, std::int32_t);
  void (*set_head_pose)(const float*);
  void (*set_hand_pose)(int, const float*, const float*, const float*, const float*);
  void (*set_hand_joints)(int, const float*);
  std::uint64_t (*call_count)(const char*);
  std::size_t (*call_log)(char*, std::size_t);
  std::uint64_t (*destroyed)(const char*);
  std::uint64_t (*overlay_structs)();
  std::uint32_t (*view_count)();
  int (*view_image)(std::uint32_t, std::uint32_t*, std::uint32_t*, std::uint8_t*);

  static Control load();
  std::string log() const;
};

// One frame's end with a projection layer of two views of one swapchain, views[i] showing
// rects[i]; tests change its parts before submitting. It points into itself: it stays in place.
struct ProjectionSubmission {
  ProjectionSubmission(XrSwapchain swapchain, XrSpace space, XrTime display_time,
                       const XrRect2Di (&rects)[2]);
  ProjectionSubmission(const ProjectionSubmission&) = delete;
  ProjectionSubmission& operator=(const ProjectionSubmission&) = delete;

  XrCompositionLayerProjectionView views[2];
  XrCompositionLayerProjection layer{XR_TYPE_COMPOSITION_LAYER_PROJECTION};
  const XrCompositionLayerBaseHeader* layers[1];
  XrFrameEndInfo end{XR_TYPE_FRAME_END_INFO};
};

class RuntimeTest : public ::testing::Test {
 protected:
  ~RuntimeTest() override;

  // Sets the scenario and makes an instance with the given extensions.
  void start(const std::string& scenario = "{}",
             std::vector<const char*> extensions = {XR_KHR_VULKAN_ENABLE2_EXTENSION_NAME,
                                                    XR_EXT_HAND_TRACKING_EXTENSION_NAME});
  template <class F>
  F function(const char* name) {
    PFN_xrVoidFunction f = nullptr;
    EXPECT_EQ(xrGetInstanceProcAddr(instance_, name, &f), XR_SUCCESS) << name;
    return reinterpret_cast<F>(f);
  }
  // The system, the Vulkan device, and a session (IDLE and READY queued).
  XrResult create_session(const void* extra_chain = nullptr);
  // Polls until the session reports `state`; false when the queue ends first.
  bool poll_until(XrSessionState state);
  // A session begun and polled to READY.
  void begin_session();
  // Ends one frame with no layers; the result of xrEndFrame.
  XrResult run_frame(XrFrameState* frame = nullptr);
  // A begun session run to FOCUSED.
  void run_to_focused();
  XrSpace reference_space(XrReferenceSpaceType type);
  XrSwapchain make_swapchain(std::uint32_t width = 64, std::uint32_t height = 64,
                             std::int64_t format = VK_FORMAT_R8G8B8A8_SRGB,
                             XrSwapchainUsageFlags usage = XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT);
  // One image acquired, waited and released.
  void cycle_image(XrSwapchain swapchain);
  XrPath path(const char* text);

  Control control_ = Control::load();
  XrInstance instance_ = XR_NULL_HANDLE;
  XrSystemId system_ = XR_NULL_SYSTEM_ID;
  XrSession session_ = XR_NULL_HANDLE;
  VkInstance vk_instance_ = VK_NULL_HANDLE;
  VkPhysicalDevice vk_physical_ = VK_NULL_HANDLE;
  VkDevice vk_device_ = VK_NULL_HANDLE;
};

}  // namespace oxtr::testing
