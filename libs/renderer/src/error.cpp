/*
 * Turns Vulkan result codes into Result errors: check() lets a code pass or wraps it, named by
 * vk_result_name(), in an Error that says which step failed.
 */
#include "renderer/error.h"

#include <fmt/core.h>

namespace renderer {

std::string vk_result_name(VkResult result) {
  switch (result) {
// The one argument gives both the case label and its text, so the two cannot differ.
#define TARN_VK_RESULT(name) \
  case name:                 \
    return #name;
    TARN_VK_RESULT(VK_SUCCESS)
    TARN_VK_RESULT(VK_NOT_READY)
    TARN_VK_RESULT(VK_TIMEOUT)
    TARN_VK_RESULT(VK_INCOMPLETE)
    TARN_VK_RESULT(VK_SUBOPTIMAL_KHR)
    TARN_VK_RESULT(VK_ERROR_OUT_OF_HOST_MEMORY)
    TARN_VK_RESULT(VK_ERROR_OUT_OF_DEVICE_MEMORY)
    TARN_VK_RESULT(VK_ERROR_INITIALIZATION_FAILED)
    TARN_VK_RESULT(VK_ERROR_DEVICE_LOST)
    TARN_VK_RESULT(VK_ERROR_MEMORY_MAP_FAILED)
    TARN_VK_RESULT(VK_ERROR_LAYER_NOT_PRESENT)
    TARN_VK_RESULT(VK_ERROR_EXTENSION_NOT_PRESENT)
    TARN_VK_RESULT(VK_ERROR_FEATURE_NOT_PRESENT)
    TARN_VK_RESULT(VK_ERROR_INCOMPATIBLE_DRIVER)
    TARN_VK_RESULT(VK_ERROR_TOO_MANY_OBJECTS)
    TARN_VK_RESULT(VK_ERROR_FORMAT_NOT_SUPPORTED)
    TARN_VK_RESULT(VK_ERROR_OUT_OF_POOL_MEMORY)
    TARN_VK_RESULT(VK_ERROR_SURFACE_LOST_KHR)
    TARN_VK_RESULT(VK_ERROR_NATIVE_WINDOW_IN_USE_KHR)
    TARN_VK_RESULT(VK_ERROR_OUT_OF_DATE_KHR)
#undef TARN_VK_RESULT
    default:
      // VK_ERROR_FRAGMENTED_POOL, for one, has no entry above and comes out as "VkResult -12".
      return fmt::format("VkResult {}", static_cast<int>(result));
  }
}

Result<void> check(VkResult result, std::string_view what) {
  // Vulkan's errors are negative, so VK_TIMEOUT (2) and VK_INCOMPLETE (5) pass as success; a
  // caller that cares must look at the code itself.
  if (result >= 0) return {};
  return std::unexpected(Error{fmt::format("{}: {}", what, vk_result_name(result))});
}

}  // namespace renderer
