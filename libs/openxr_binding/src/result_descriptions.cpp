#include <array>
#include <utility>

#include <fmt/format.h>

#include <openxr/openxr_reflection.h>

#include "openxr_binding/error.h"

namespace openxr_binding {
namespace {

constexpr std::pair<XrResult, std::string_view> descriptions[] = {
    {XR_SUCCESS, "function successfully completed"},
    {XR_TIMEOUT_EXPIRED, "the specified timeout time occurred before the operation could complete"},
    {XR_SESSION_LOSS_PENDING, "the session will be lost soon"},
    {XR_EVENT_UNAVAILABLE, "no event was available"},
    {XR_SPACE_BOUNDS_UNAVAILABLE, "the space's bounds are not known at the moment"},
    {XR_SESSION_NOT_FOCUSED, "the session is not in the focused state"},
    {XR_FRAME_DISCARDED, "a frame has been discarded from composition"},
    {XR_ERROR_VALIDATION_FAILURE, "the function usage was invalid in some way"},
    {XR_ERROR_RUNTIME_FAILURE,
     "the runtime failed to handle the function in an unexpected way that is not covered by "
     "another error result"},
    {XR_ERROR_OUT_OF_MEMORY, "a memory allocation has failed"},
    {XR_ERROR_API_VERSION_UNSUPPORTED, "the runtime does not support the requested API version"},
    {XR_ERROR_INITIALIZATION_FAILED, "initialization of object could not be completed"},
    {XR_ERROR_FUNCTION_UNSUPPORTED,
     "the requested function was not found or is otherwise unsupported"},
    {XR_ERROR_FEATURE_UNSUPPORTED, "the requested feature is not supported"},
    {XR_ERROR_EXTENSION_NOT_PRESENT, "a requested extension is not supported"},
    {XR_ERROR_LIMIT_REACHED, "the runtime supports no more of the requested resource"},
    {XR_ERROR_SIZE_INSUFFICIENT, "the supplied size was smaller than required"},
    {XR_ERROR_HANDLE_INVALID, "a supplied object handle was invalid"},
    {XR_ERROR_INSTANCE_LOST,
     "the XrInstance was lost or could not be found; it will need to be destroyed and optionally "
     "recreated"},
    {XR_ERROR_SESSION_RUNNING, "the session is already running"},
    {XR_ERROR_SESSION_NOT_RUNNING, "the session is not yet running"},
    {XR_ERROR_SESSION_LOST,
     "the XrSession was lost; it will need to be destroyed and optionally recreated"},
    {XR_ERROR_SYSTEM_INVALID, "the provided XrSystemId was invalid"},
    {XR_ERROR_PATH_INVALID, "the provided XrPath was not valid"},
    {XR_ERROR_PATH_COUNT_EXCEEDED,
     "the maximum number of supported semantic paths has been reached"},
    {XR_ERROR_PATH_FORMAT_INVALID, "the semantic path character format is invalid"},
    {XR_ERROR_PATH_UNSUPPORTED, "the semantic path is unsupported"},
    {XR_ERROR_LAYER_INVALID, "the layer was NULL or otherwise invalid"},
    {XR_ERROR_LAYER_LIMIT_EXCEEDED,
     "the number of specified layers is greater than the supported number"},
    {XR_ERROR_SWAPCHAIN_RECT_INVALID, "the image rect was negatively sized or otherwise invalid"},
    {XR_ERROR_SWAPCHAIN_FORMAT_UNSUPPORTED,
     "the image format is not supported by the runtime or platform"},
    {XR_ERROR_ACTION_TYPE_MISMATCH,
     "the API used to retrieve an action's state does not match the action's type"},
    {XR_ERROR_SESSION_NOT_READY,
     "the session is not in the ready state, and thus xrBeginSession cannot be called"},
    {XR_ERROR_SESSION_NOT_STOPPING,
     "the session is not in the stopping state, and thus xrEndSession cannot be called"},
    {XR_ERROR_TIME_INVALID, "the provided XrTime was zero, negative, or out of range"},
    {XR_ERROR_REFERENCE_SPACE_UNSUPPORTED,
     "the specified reference space is not supported by the runtime or system"},
    {XR_ERROR_FILE_ACCESS_ERROR, "the file could not be accessed"},
    {XR_ERROR_FILE_CONTENTS_INVALID, "the file's contents were invalid"},
    {XR_ERROR_FORM_FACTOR_UNSUPPORTED,
     "the specified form factor is not supported by the current runtime or platform"},
    {XR_ERROR_FORM_FACTOR_UNAVAILABLE,
     "the specified form factor is supported, but the device is currently not available"},
    {XR_ERROR_API_LAYER_NOT_PRESENT, "a requested API layer is not present or could not be loaded"},
    {XR_ERROR_CALL_ORDER_INVALID,
     "the call was made without having made a previously required call"},
    {XR_ERROR_GRAPHICS_DEVICE_INVALID, "the given graphics device is not in a valid state"},
    {XR_ERROR_POSE_INVALID, "the supplied pose was invalid with respect to the requirements"},
    {XR_ERROR_INDEX_OUT_OF_RANGE, "the supplied index was outside the range of valid indices"},
    {XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED,
     "the specified view configuration type is not supported by the runtime or platform"},
    {XR_ERROR_ENVIRONMENT_BLEND_MODE_UNSUPPORTED,
     "the specified environment blend mode is not supported by the runtime or platform"},
    {XR_ERROR_NAME_DUPLICATED, "the name provided was a duplicate of an already-existing resource"},
    {XR_ERROR_NAME_INVALID, "the name provided was invalid"},
    {XR_ERROR_ACTIONSET_NOT_ATTACHED, "a referenced action set is not attached to the session"},
    {XR_ERROR_ACTIONSETS_ALREADY_ATTACHED, "the session already has attached action sets"},
    {XR_ERROR_LOCALIZED_NAME_DUPLICATED,
     "the localized name provided was a duplicate of an already-existing resource"},
    {XR_ERROR_LOCALIZED_NAME_INVALID, "the localized name provided was invalid"},
    {XR_ERROR_GRAPHICS_REQUIREMENTS_CALL_MISSING,
     "the xrGet*GraphicsRequirements* call was not made before calling xrCreateSession"},
    {XR_ERROR_RUNTIME_UNAVAILABLE, "the loader was unable to find or load a runtime"},
    {XR_ERROR_ANDROID_THREAD_SETTINGS_ID_INVALID_KHR,
     "xrSetAndroidApplicationThreadKHR failed as thread id is invalid"},
    {XR_ERROR_ANDROID_THREAD_SETTINGS_FAILURE_KHR,
     "xrSetAndroidApplicationThreadKHR failed setting the thread attributes/priority"},
    {XR_ERROR_CREATE_SPATIAL_ANCHOR_FAILED_MSFT,
     "spatial anchor could not be created at that location"},
    {XR_ERROR_SECONDARY_VIEW_CONFIGURATION_TYPE_NOT_ENABLED_MSFT,
     "the secondary view configuration was not enabled when creating the session"},
    {XR_ERROR_CONTROLLER_MODEL_KEY_INVALID_MSFT, "the controller model key is invalid"},
    {XR_ERROR_REPROJECTION_MODE_UNSUPPORTED_MSFT, "the reprojection mode is not supported"},
    {XR_ERROR_COMPUTE_NEW_SCENE_NOT_COMPLETED_MSFT, "compute new scene not completed"},
    {XR_ERROR_SCENE_COMPONENT_ID_INVALID_MSFT, "scene component id invalid"},
    {XR_ERROR_SCENE_COMPONENT_TYPE_MISMATCH_MSFT, "scene component type mismatch"},
    {XR_ERROR_SCENE_MESH_BUFFER_ID_INVALID_MSFT, "scene mesh buffer id invalid"},
    {XR_ERROR_SCENE_COMPUTE_FEATURE_INCOMPATIBLE_MSFT, "scene compute feature incompatible"},
    {XR_ERROR_SCENE_COMPUTE_CONSISTENCY_MISMATCH_MSFT, "scene compute consistency mismatch"},
    {XR_ERROR_DISPLAY_REFRESH_RATE_UNSUPPORTED_FB,
     "the display refresh rate is not supported by the platform"},
    {XR_ERROR_COLOR_SPACE_UNSUPPORTED_FB, "the color space is not supported by the runtime"},
    {XR_ERROR_UNEXPECTED_STATE_PASSTHROUGH_FB,
     "the object state is unexpected for the issued command"},
    {XR_ERROR_FEATURE_ALREADY_CREATED_PASSTHROUGH_FB,
     "trying to create an MR feature when one was already created and only one instance is "
     "allowed"},
    {XR_ERROR_FEATURE_REQUIRED_PASSTHROUGH_FB,
     "requested functionality requires a feature to be created first"},
    {XR_ERROR_NOT_PERMITTED_PASSTHROUGH_FB,
     "requested functionality is not permitted - application is not allowed to perform the "
     "requested operation"},
    {XR_ERROR_INSUFFICIENT_RESOURCES_PASSTHROUGH_FB,
     "there weren't sufficient resources available to perform an operation"},
    {XR_ERROR_UNKNOWN_PASSTHROUGH_FB, "unknown passthrough error (no further details provided)"},
    {XR_ERROR_MARKER_NOT_TRACKED_VARJO,
     "marker tracking is disabled or the specified marker is not currently tracked"},
    {XR_ERROR_MARKER_ID_INVALID_VARJO, "the specified marker ID is not valid"},
    {XR_ERROR_SPATIAL_ANCHOR_NAME_NOT_FOUND_MSFT,
     "a spatial anchor was not found associated with the spatial anchor name provided"},
    {XR_ERROR_SPATIAL_ANCHOR_NAME_INVALID_MSFT, "the spatial anchor name provided was not valid"},
};

// Every result the headers name but XR_RESULT_MAX_ENUM has its description.
#define TARN_XR_COUNT_RESULT(name, value) +1
static_assert(std::size(descriptions) == 0 XR_LIST_ENUM_XrResult(TARN_XR_COUNT_RESULT) - 1);
#undef TARN_XR_COUNT_RESULT

}  // namespace

std::string xr_result_description(XrResult result) {
  for (const auto& [code, text] : descriptions) {
    if (code == result) return std::string(text);
  }
  return fmt::format("unknown error (code {})", static_cast<std::int32_t>(result));
}

}  // namespace openxr_binding
