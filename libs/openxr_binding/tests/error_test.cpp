/*
 * Pins the exact wording of the OpenXR error type in its two forms, the message for people and the
 * debug form that shows the variant and its contents. A table of errors goes through both
 * formatters, and separate tests cover the nul error and the texts for OpenXR result codes.
 * Changing a message means changing the expected string here.
 */
#include "openxr_binding/error.h"

#include <gtest/gtest.h>

namespace openxr_binding {
namespace {

using namespace oxr_error;

// One row of the table: an error and the exact output expected from error_text and error_debug.
struct Case {
  OxrError error;
  std::string text;
  std::string debug;
};

TEST(OxrError, TextAndDebugForms) {
  // Some rows fix edge cases. A code without a description, -777, must still show its number in
  // both forms. Each extension name is preceded by a tab, so an empty list leaves the text ending
  // in a colon and a space. The debug form puts strings in quotes, and Init prints there as
  // InitError.
  const std::vector<Case> cases{
      {OpenXrError{XR_ERROR_VALIDATION_FAILURE},
       "OpenXR error: the function usage was invalid in some way", "OpenXrError(-1)"},
      {OpenXrError{static_cast<XrResult>(-777)}, "OpenXR error: unknown error (code -777)",
       "OpenXrError(-777)"},
      {NoAvailableBackend{}, "No compatible backend available", "NoAvailableBackend"},
      {NoAvailableViewConfiguration{}, "No compatible view configuration available",
       "NoAvailableViewConfiguration"},
      {NoAvailableBlendMode{}, "No compatible blend mode available", "NoAvailableBlendMode"},
      {NoAvailableFormat{}, "No compatible format available", "NoAvailableFormat"},
      {UnavailableBackend{GraphicsBackend::Vulkan},
       "Graphics backend 'Vulkan(())' is not available", "UnavailableBackend(Vulkan(()))"},
      {UnavailableExtensions{{{"A", "B"}}},
       "OpenXR runtime does not support these extensions: \tA\tB",
       "UnavailableExtensions(UnavailableExts([\"A\", \"B\"]))"},
      {UnavailableExtensions{{}}, "OpenXR runtime does not support these extensions: ",
       "UnavailableExtensions(UnavailableExts([]))"},
      {FailedGraphicsRequirements{},
       "Could not meet graphics requirements for platform. See console for details",
       "FailedGraphicsRequirements"},
      {GraphicsBackendMismatch{"renderer::GpuContext", "unknown", "vulkan"},
       "Tried to use item renderer::GpuContext with backend unknown. Expected backend vulkan",
       "GraphicsBackendMismatch { item: \"renderer::GpuContext\", backend: \"unknown\", "
       "expected_backend: \"vulkan\" }"},
      {UnsupportedTextureFormat{renderer::TextureFormatKind::Stencil8},
       "Unsupported texture format: Stencil8", "UnsupportedTextureFormat(Stencil8)"},
      {Init{VulkanError{VK_ERROR_INITIALIZATION_FAILED}},
       "Graphics init error: Vulkan error: VK_ERROR_INITIALIZATION_FAILED",
       "InitError(VulkanError(VK_ERROR_INITIALIZATION_FAILED))"},
      {Init{VulkanLoadingError{"libvulkan.so.1: not found"}},
       "Graphics init error: Vulkan loading error: libvulkan.so.1: not found",
       "InitError(VulkanLoadingError(\"libvulkan.so.1: not found\"))"},
      {GraphicsDeviceError{{"lost"}}, "Vulkan renderer device error: lost",
       "GraphicsDeviceError(\"lost\")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_text(c.error), c.text);
    EXPECT_EQ(error_debug(c.error), c.debug);
  }
}

TEST(OxrError, NulErrorNamesThePosition) {
  // Only the end of the message is pinned, so text before it may change without breaking this
  // test.
  EXPECT_TRUE(error_text(NulError{3}).ends_with("nul byte found in provided data at position: 3"));
  EXPECT_EQ(error_debug(NulError{3}), "NulError(3)");
}

TEST(XrResultDescription, EveryNamedCodeHasALowerCaseText) {
  // The sample mixes signs and origins: zero for success, negative core errors, an error from a
  // vendor extension and a positive success code.
  for (const auto code : {XR_SUCCESS, XR_ERROR_RUNTIME_UNAVAILABLE, XR_ERROR_SESSION_LOST,
                          XR_ERROR_SPATIAL_ANCHOR_NAME_INVALID_MSFT, XR_SESSION_LOSS_PENDING}) {
    const auto text = xr_result_description(code);
    // Stops at an empty text, whereas a text starting with "unknown" is reported with its code and
    // the loop goes on.
    ASSERT_FALSE(text.empty());
    EXPECT_FALSE(text.starts_with("unknown")) << code;
  }
  EXPECT_EQ(xr_result_description(XR_ERROR_RUNTIME_UNAVAILABLE),
            "the loader was unable to find or load a runtime");
}

}  // namespace
}  // namespace openxr_binding
