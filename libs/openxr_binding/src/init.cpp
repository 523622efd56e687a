/*
 * Brings OpenXR and the Vulkan device up in one pass. init_openxr narrows the requested extensions
 * to those the runtime has, picks a backend, creates the instance, finds the head-mounted display
 * system and builds the graphics on top. Each step needs the result of the one before, and the
 * first error returned ends the pass, so a caller gets a complete OxrInitialised or an error.
 */
#include "openxr_binding/init.h"

#include <cstring>

#include "log_target.h"

namespace openxr_binding {
namespace {

// strnlen bounds the read by the field's size, so a field filled to its last byte without a NUL is
// still read within its limits.
std::string fixed_field_text(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}

}  // namespace

OxrResult<OxrInitialised> init_openxr(const OxrInitRequest& request) {
  auto available = available_extensions();
  if (!available) return std::unexpected(available.error());
  // A missing extension costs a warning, not the start-up: the intersection below drops it from
  // what gets enabled.
  for (const auto& name : missing_extensions(*available, request.exts)) {
    oxr_log().warn(
        "Extension \"{}\" not available in the current OpenXR runtime. Disabling "
        "extension.",
        name);
  }
  auto backend = choose_backend(*available, request.backends);
  if (!backend) return std::unexpected(backend.error());
  OxrEnabledExtensions enabled{intersection(request.exts, *available)};
  auto instance = create_oxr_instance(request.app_info, enabled.extensions, *backend);
  if (!instance) return std::unexpected(instance.error());
  // fp is a reference into the handle that the instance owns, so it is used before the instance is
  // moved into the result.
  const auto& fp = instance->instance->fp();
  const XrInstance xr = instance->instance->handle();

  XrInstanceProperties properties{XR_TYPE_INSTANCE_PROPERTIES};
  if (const XrResult r = fp.get_instance_properties(xr, &properties); XR_FAILED(r)) {
    return std::unexpected(oxr_error::OpenXrError{r});
  }
  oxr_log().info("Loaded OpenXR runtime: {} {}.{}.{}",
                 fixed_field_text(properties.runtimeName, XR_MAX_RUNTIME_NAME_SIZE),
                 XR_VERSION_MAJOR(properties.runtimeVersion),
                 XR_VERSION_MINOR(properties.runtimeVersion),
                 XR_VERSION_PATCH(properties.runtimeVersion));

  XrSystemGetInfo get_system{XR_TYPE_SYSTEM_GET_INFO};
  get_system.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
  XrSystemId system = XR_NULL_SYSTEM_ID;
  if (const XrResult r = fp.get_system(xr, &get_system, &system); XR_FAILED(r)) {
    return std::unexpected(oxr_error::OpenXrError{r});
  }
  XrSystemProperties system_properties{XR_TYPE_SYSTEM_PROPERTIES};
  if (const XrResult r = fp.get_system_properties(xr, system, &system_properties); XR_FAILED(r)) {
    return std::unexpected(oxr_error::OpenXrError{r});
  }
  const auto system_name = fixed_field_text(system_properties.systemName, XR_MAX_SYSTEM_NAME_SIZE);
  oxr_log().info("Using system: {}", system_name.empty() ? "<unnamed>" : system_name);

  // The graphics come last because they need both the instance and the system id.
  auto graphics = init_vulkan_graphics(request.app_info, *instance, system, request.graphics_config,
                                       request.graphics_options);
  if (!graphics) return std::unexpected(graphics.error());
  return OxrInitialised{std::move(*instance), system, std::move(*graphics), std::move(enabled)};
}

}  // namespace openxr_binding
