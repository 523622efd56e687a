/*
 * Lists the entry points once as X-macros, so that declarations and lookup table come from the
 * same rows. Here the rows expand to extern constants of function pointer type. The files that
 * serve the calls define those constants, and entry.cpp expands the rows again into its name
 * table. A new function therefore needs a row here and a definition in namespace oxtr.
 */
#pragma once

// Every entry point of the runtime, by the name and type of the OpenXR function it serves. Each
// row: the function, and the extension that must be enabled for it (nullptr for the core).

#include "xr_types.h"

// xrEnumerateInstanceExtensionProperties, xrEnumerateApiLayerProperties and xrCreateInstance must
// keep their rows: the lookup without an instance uses their entries with no null check.
#define OXTR_CORE_FUNCTIONS(X)              \
  X(xrGetInstanceProcAddr)                  \
  X(xrEnumerateApiLayerProperties)          \
  X(xrEnumerateInstanceExtensionProperties) \
  X(xrCreateInstance)                       \
  X(xrDestroyInstance)                      \
  X(xrGetInstanceProperties)                \
  X(xrPollEvent)                            \
  X(xrResultToString)                       \
  X(xrStructureTypeToString)                \
  X(xrGetSystem)                            \
  X(xrGetSystemProperties)                  \
  X(xrEnumerateEnvironmentBlendModes)       \
  X(xrCreateSession)                        \
  X(xrDestroySession)                       \
  X(xrEnumerateReferenceSpaces)             \
  X(xrCreateReferenceSpace)                 \
  X(xrGetReferenceSpaceBoundsRect)          \
  X(xrCreateActionSpace)                    \
  X(xrLocateSpace)                          \
  X(xrDestroySpace)                         \
  X(xrEnumerateViewConfigurations)          \
  X(xrGetViewConfigurationProperties)       \
  X(xrEnumerateViewConfigurationViews)      \
  X(xrEnumerateSwapchainFormats)            \
  X(xrCreateSwapchain)                      \
  X(xrDestroySwapchain)                     \
  X(xrEnumerateSwapchainImages)             \
  X(xrAcquireSwapchainImage)                \
  X(xrWaitSwapchainImage)                   \
  X(xrReleaseSwapchainImage)                \
  X(xrBeginSession)                         \
  X(xrEndSession)                           \
  X(xrRequestExitSession)                   \
  X(xrWaitFrame)                            \
  X(xrBeginFrame)                           \
  X(xrEndFrame)                             \
  X(xrLocateViews)                          \
  X(xrStringToPath)                         \
  X(xrPathToString)                         \
  X(xrCreateActionSet)                      \
  X(xrDestroyActionSet)                     \
  X(xrCreateAction)                         \
  X(xrDestroyAction)                        \
  X(xrSuggestInteractionProfileBindings)    \
  X(xrAttachSessionActionSets)              \
  X(xrGetCurrentInteractionProfile)         \
  X(xrGetActionStateBoolean)                \
  X(xrGetActionStateFloat)                  \
  X(xrGetActionStateVector2f)               \
  X(xrGetActionStatePose)                   \
  X(xrSyncActions)                          \
  X(xrEnumerateBoundSourcesForAction)       \
  X(xrGetInputSourceLocalizedName)          \
  X(xrApplyHapticFeedback)                  \
  X(xrStopHapticFeedback)

// Looked up on an instance without vulkan_enable2, these give XR_ERROR_FUNCTION_UNSUPPORTED, as
// the hand tracking rows do without hand_tracking.
#define OXTR_VULKAN_ENABLE2_FUNCTIONS(X) \
  X(xrCreateVulkanInstanceKHR)           \
  X(xrCreateVulkanDeviceKHR)             \
  X(xrGetVulkanGraphicsDevice2KHR)       \
  X(xrGetVulkanGraphicsRequirements2KHR)

#define OXTR_HAND_TRACKING_FUNCTIONS(X) \
  X(xrCreateHandTrackerEXT)             \
  X(xrDestroyHandTrackerEXT)            \
  X(xrLocateHandJointsEXT)

namespace oxtr {

// For xrEndFrame this gives "extern const PFN_xrEndFrame xrEndFrame;". The extern matters: a
// namespace-scope const has internal linkage by default, so a defining file must include this
// header for its constant to be visible elsewhere. The PFN type makes a function with the wrong
// signature fail to compile.
#define OXTR_DECLARE(name) extern const PFN_##name name;
OXTR_CORE_FUNCTIONS(OXTR_DECLARE)
OXTR_VULKAN_ENABLE2_FUNCTIONS(OXTR_DECLARE)
OXTR_HAND_TRACKING_FUNCTIONS(OXTR_DECLARE)
#undef OXTR_DECLARE

}  // namespace oxtr
