#pragma once

// Connecting to the OpenXR runtime: its extensions, the graphics backend, the instance, the
// head-mounted system and the Vulkan objects shared with the renderer.

#include <optional>
#include <vector>

#include "openxr_binding/instance.h"
#include "openxr_binding/vulkan_graphics.h"

namespace openxr_binding {

struct OxrInitRequest {
  AppInfo app_info;
  OxrExtensionSet exts;
  std::optional<std::vector<GraphicsBackend>> backends;
  const OxrManualGraphicsConfig* graphics_config = nullptr;
  VulkanGraphicsOptions graphics_options;
};

struct OxrInitialised {
  OxrInstance instance;
  XrSystemId system = XR_NULL_SYSTEM_ID;
  VulkanGraphics graphics;
  OxrEnabledExtensions enabled;
};

// Logs a warning per requested extension the runtime lacks, then "Loaded OpenXR runtime: ..."
// and "Using system: ...".
OxrResult<OxrInitialised> init_openxr(const OxrInitRequest& request);

}  // namespace openxr_binding
