/*
 * Turns the binding's error variants into strings in two forms: a sentence for people and a debug
 * form that names the alternative and its fields. Both forms visit the variant with one lambda for
 * each alternative and no catch-all, so a new alternative does not compile until both have a text
 * for it. An Init error holds a variant of its own, which is formatted by a matching pair of
 * helpers and placed inside the outer text.
 */
#include "openxr_binding/error.h"

#include <fmt/format.h>

namespace openxr_binding {
namespace {

// The short name of the graphics layer in its errors.
constexpr std::string_view graphics_layer = "Vulkan renderer";

// Joins several lambdas into one callable for std::visit. The using declaration brings their call
// operators into one overload set; without it a call would be ambiguous between the bases.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// Two names a and b give ["a", "b"], and an empty list gives []. The names are not escaped.
std::string quoted_list(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += fmt::format("\"{}\"", names[i]);
  }
  return out + "]";
}

// The result is the inner part of error_debug's Init text: a loading error with reason x ends up
// as InitError(VulkanLoadingError("x")).
std::string init_error_debug(const InitError& error) {
  return std::visit(Overloaded{[](const VulkanError& e) {
                                 return fmt::format("VulkanError({})",
                                                    renderer::vk_result_name(e.result));
                               },
                               [](const VulkanLoadingError& e) {
                                 return fmt::format("VulkanLoadingError(\"{}\")", e.reason);
                               }},
                    error);
}

}  // namespace

// Each name has a tab before it and nothing after it, so A and B come out on one line as tab A tab
// B. An empty list gives an empty string.
std::string unavailable_exts_text(const UnavailableExts& exts) {
  std::string out;
  for (const auto& name : exts.names)
    out += "\t" + name;
  return out;
}

// error_text puts its own prefix before this one, as in "Graphics init error: Vulkan loading
// error: ..." followed by the reason.
std::string init_error_text(const InitError& error) {
  return std::visit(
      Overloaded{[](const VulkanError& e) {
                   return "Vulkan error: " + renderer::vk_result_name(e.result);
                 },
                 [](const VulkanLoadingError& e) { return "Vulkan loading error: " + e.reason; }},
      error);
}

std::string error_text(const OxrError& error) {
  using namespace oxr_error;
  // std::visit requires the same return type from every lambda, which is why the fixed texts are
  // wrapped in std::string: a bare literal would return const char*.
  return std::visit(
      Overloaded{
          [](const OpenXrError& e) { return "OpenXR error: " + xr_result_description(e.result); },
          [](const OpenXrLoadingError& e) { return "OpenXR loading error: " + e.reason; },
          [](const GraphicsInstanceError& e) {
            return fmt::format("{} instance error: {}", graphics_layer, e.error.message);
          },
          [](const GraphicsDeviceError& e) {
            return fmt::format("{} device error: {}", graphics_layer, e.error.message);
          },
          [](const RequestDeviceError& e) {
            return fmt::format("{} request device error: {}", graphics_layer, e.error.message);
          },
          [](const UnsupportedTextureFormat& e) {
            return "Unsupported texture format: " + renderer::texture_format_name(e.format);
          },
          [](const UnavailableBackend&) {
            return std::string("Graphics backend 'Vulkan(())' is not available");
          },
          [](const NoAvailableBackend&) { return std::string("No compatible backend available"); },
          [](const NoAvailableViewConfiguration&) {
            return std::string("No compatible view configuration available");
          },
          [](const NoAvailableBlendMode&) {
            return std::string("No compatible blend mode available");
          },
          [](const NoAvailableFormat&) { return std::string("No compatible format available"); },
          [](const UnavailableExtensions& e) {
            return "OpenXR runtime does not support these extensions: " +
                   unavailable_exts_text(e.extensions);
          },
          [](const FailedGraphicsRequirements&) {
            // The error carries no versions; check_vulkan_requirements logs the range when it
            // fails with this error.
            return std::string(
                "Could not meet graphics requirements for platform. See console for details");
          },
          [](const GraphicsBackendMismatch& e) {
            return fmt::format("Tried to use item {} with backend {}. Expected backend {}", e.item,
                               e.backend, e.expected_backend);
          },
          [](const NulError& e) {
            return fmt::format(
                "Could not make a NUL-terminated string: nul byte found in provided data at "
                "position: {}",
                e.position);
          },
          [](const Init& e) { return "Graphics init error: " + init_error_text(e.error); }},
      error);
}

std::string error_debug(const OxrError& error) {
  using namespace oxr_error;
  return std::visit(
      Overloaded{
          [](const OpenXrError& e) {
            // The cast prints the plain number, where error_text gives the description:
            // XR_ERROR_VALIDATION_FAILURE becomes OpenXrError(-1).
            return fmt::format("OpenXrError({})", static_cast<std::int32_t>(e.result));
          },
          [](const OpenXrLoadingError& e) {
            return fmt::format("OpenXrLoadingError(\"{}\")", e.reason);
          },
          [](const GraphicsInstanceError& e) {
            return fmt::format("GraphicsInstanceError(\"{}\")", e.error.message);
          },
          [](const GraphicsDeviceError& e) {
            return fmt::format("GraphicsDeviceError(\"{}\")", e.error.message);
          },
          [](const RequestDeviceError& e) {
            return fmt::format("RequestDeviceError(\"{}\")", e.error.message);
          },
          [](const UnsupportedTextureFormat& e) {
            return fmt::format("UnsupportedTextureFormat({})",
                               renderer::texture_format_name(e.format));
          },
          [](const UnavailableBackend&) { return std::string("UnavailableBackend(Vulkan(()))"); },
          [](const NoAvailableBackend&) { return std::string("NoAvailableBackend"); },
          [](const NoAvailableViewConfiguration&) {
            return std::string("NoAvailableViewConfiguration");
          },
          [](const NoAvailableBlendMode&) { return std::string("NoAvailableBlendMode"); },
          [](const NoAvailableFormat&) { return std::string("NoAvailableFormat"); },
          [](const UnavailableExtensions& e) {
            // With the extensions a and b this reads UnavailableExtensions(UnavailableExts(["a",
            // "b"])).
            return fmt::format("UnavailableExtensions(UnavailableExts({}))",
                               quoted_list(e.extensions.names));
          },
          [](const FailedGraphicsRequirements&) {
            return std::string("FailedGraphicsRequirements");
          },
          [](const GraphicsBackendMismatch& e) {
            // Doubled braces are fmt's escape for a single one, so the text shows one pair around
            // the fields, and the three placeholders take the arguments in order.
            return fmt::format(
                "GraphicsBackendMismatch {{ item: \"{}\", backend: \"{}\", expected_backend: "
                "\"{}\" }}",
                e.item, e.backend, e.expected_backend);
          },
          [](const NulError& e) { return fmt::format("NulError({})", e.position); },
          [](const Init& e) { return fmt::format("InitError({})", init_error_debug(e.error)); }},
      error);
}

}  // namespace openxr_binding
