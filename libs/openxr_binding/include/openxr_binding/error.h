#pragma once

// The one error type of the OpenXR binding's fallible operations, with its text and debug forms.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <vulkan/vulkan.h>

#include <openxr/openxr.h>

#include "renderer/error.h"
#include "renderer/texture_format.h"

namespace openxr_binding {

// The graphics APIs the binding can drive.
enum class GraphicsBackend { Vulkan };

// The registry's description of a result, in lower case; "unknown error (code N)" otherwise.
std::string xr_result_description(XrResult result);

struct UnavailableExts {
  std::vector<std::string> names;
};

struct VulkanError {
  VkResult result;
};
struct VulkanLoadingError {
  std::string reason;
};
using InitError = std::variant<VulkanError, VulkanLoadingError>;

namespace oxr_error {
struct OpenXrError {
  XrResult result;
};
struct OpenXrLoadingError {
  std::string reason;
};
struct GraphicsInstanceError {
  renderer::Error error;
};
struct GraphicsDeviceError {
  renderer::Error error;
};
struct RequestDeviceError {
  renderer::Error error;
};
struct UnsupportedTextureFormat {
  renderer::TextureFormat format;
};
struct UnavailableBackend {
  GraphicsBackend backend;
};
struct NoAvailableBackend {};
struct NoAvailableViewConfiguration {};
struct NoAvailableBlendMode {};
struct NoAvailableFormat {};
struct UnavailableExtensions {
  UnavailableExts extensions;
};
struct FailedGraphicsRequirements {};
struct GraphicsBackendMismatch {
  std::string_view item;
  std::string_view backend;
  std::string_view expected_backend;
};
struct NulError {
  std::size_t position;
};
struct Init {
  InitError error;
};
}  // namespace oxr_error

using OxrError =
    std::variant<oxr_error::OpenXrError, oxr_error::OpenXrLoadingError,
                 oxr_error::GraphicsInstanceError, oxr_error::GraphicsDeviceError,
                 oxr_error::RequestDeviceError, oxr_error::UnsupportedTextureFormat,
                 oxr_error::UnavailableBackend, oxr_error::NoAvailableBackend,
                 oxr_error::NoAvailableViewConfiguration, oxr_error::NoAvailableBlendMode,
                 oxr_error::NoAvailableFormat, oxr_error::UnavailableExtensions,
                 oxr_error::FailedGraphicsRequirements, oxr_error::GraphicsBackendMismatch,
                 oxr_error::NulError, oxr_error::Init>;

// The text form, for log lines.
std::string error_text(const OxrError& error);
// The debug form, for a stop of the program.
std::string error_debug(const OxrError& error);

std::string unavailable_exts_text(const UnavailableExts& exts);
std::string init_error_text(const InitError& error);

}  // namespace openxr_binding
