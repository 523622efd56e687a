#pragma once

#include <expected>
#include <string>

#include <vulkan/vulkan.h>

namespace renderer {

// A failure the frame loop survives: what was attempted and why it failed.
struct Error {
  std::string message;
};

template <class T>
using Result = std::expected<T, Error>;

// "VK_ERROR_OUT_OF_DEVICE_MEMORY" and so on; the number for codes without a name here.
std::string vk_result_name(VkResult result);

// Success, or an Error "<what>: <result name>".
Result<void> check(VkResult result, std::string_view what);

}  // namespace renderer
