// Swapchains: formats, creation on the application's device, and the acquire, wait and release
// order of their images.

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

#include "calls.h"
#include "checks.h"
#include "state.h"
#include "vulkan_images.h"

namespace oxtr {
namespace {

// Looks the handle up and then lets check_session judge the owning session, so a swapchain call
// also fails with whatever error its session gives. `*data` is already set when the session check
// fails, so callers must go by the result and not by the pointer.
XrResult check_swapchain(XrSwapchain swapchain, SwapchainData** data) {
  *data = find(state().swapchains, swapchain);
  if (*data == nullptr) return XR_ERROR_HANDLE_INVALID;
  SessionData* session;
  return check_session((*data)->session, &session);
}

XrResult XRAPI_CALL enumerate_formats(XrSession session, std::uint32_t capacity,
                                      std::uint32_t* count, std::int64_t* out) {
  return call("xrEnumerateSwapchainFormats", fmt::format("capacity={}", capacity), [&] {
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    // The same list that create_swapchain checks against, so a format picked from here passes its
    // format test.
    return fill_list(capacity, count, out, swapchain_formats());
  });
}

XrResult XRAPI_CALL create_swapchain(XrSession session, const XrSwapchainCreateInfo* info,
                                     XrSwapchain* swapchain) {
  // Built before any validation has run, hence the null test on `info`; a null `info` is still
  // passed on to `call` with empty arguments and is refused inside.
  const std::string arguments =
      info ? fmt::format("format={} size={}x{} array={} usage={:#x}", info->format, info->width,
                         info->height, info->arraySize, info->usageFlags)
           : "";
  return call("xrCreateSwapchain", arguments, [&] {
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    if (info == nullptr || swapchain == nullptr || info->type != XR_TYPE_SWAPCHAIN_CREATE_INFO)
      return XR_ERROR_VALIDATION_FAILURE;
    const auto& formats = swapchain_formats();
    // The format is tested before the sizes and counts, so a request wrong in both respects
    // reports the unsupported format.
    if (std::find(formats.begin(), formats.end(), info->format) == formats.end())
      return XR_ERROR_SWAPCHAIN_FORMAT_UNSUPPORTED;
    if (info->width == 0 || info->height == 0 || info->arraySize == 0 || info->mipCount == 0 ||
        info->faceCount != 1 || info->sampleCount != 1 || info->createFlags != 0)
      return XR_ERROR_VALIDATION_FAILURE;
    const bool depth = is_depth_format(info->format);
    // An attachment usage has to match the kind of format: D32_SFLOAT with the colour attachment
    // bit is refused here, and R8G8B8A8_SRGB with the depth-stencil bit just below. A format with
    // neither bit passes.
    if (depth && (info->usageFlags & XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT))
      return XR_ERROR_FEATURE_UNSUPPORTED;
    if (!depth && (info->usageFlags & XR_SWAPCHAIN_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT))
      return XR_ERROR_FEATURE_UNSUPPORTED;
    SwapchainData created;
    created.session = session;
    created.info = *info;
    // The `next` chain belongs to the caller and need only live as long as this call, so the
    // stored copy must not keep pointing at it.
    created.info.next = nullptr;
    // The images are made before a handle is drawn, so a failure here leaves neither an entry in
    // the state nor a value in `*swapchain`.
    created.images = SwapchainImages::create(*data->readback, *info);
    if (!created.images) return XR_ERROR_RUNTIME_FAILURE;
    const std::uint64_t handle = new_handle(HandleKind::swapchain);
    state().swapchains.emplace(handle, std::move(created));
    *swapchain = as_handle<XrSwapchain>(handle);
    return XR_SUCCESS;
  });
}

// Erasing the entry also destroys the images it owns. The session is not checked, and the
// destroyed count rises only when an entry was really removed.
XrResult XRAPI_CALL destroy_swapchain(XrSwapchain swapchain) {
  return call("xrDestroySwapchain", fmt::format("swapchain={:#x}", raw(swapchain)), [&] {
    if (state().swapchains.erase(raw(swapchain)) == 0) return XR_ERROR_HANDLE_INVALID;
    ++state().destroyed["XrSwapchain"];
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL enumerate_images(XrSwapchain swapchain, std::uint32_t capacity,
                                     std::uint32_t* count, XrSwapchainImageBaseHeader* out) {
  return call("xrEnumerateSwapchainImages", fmt::format("capacity={}", capacity), [&] {
    SwapchainData* data;
    if (XrResult r = check_swapchain(swapchain, &data); XR_FAILED(r)) return r;
    if (count == nullptr) return XR_ERROR_VALIDATION_FAILURE;
    const auto& images = data->images->images();
    // The scenario can shorten the list but not lengthen it: with 3 images and a limit of 2,
    // `listed` is 2, and with no limit it stays 3. `*count` is written before the capacity is
    // judged, so a too small capacity still learns the size needed.
    const std::size_t listed = std::min<std::size_t>(
        images.size(), state().scenario.swapchain_images_listed.value_or(UINT32_MAX));
    *count = static_cast<std::uint32_t>(listed);
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < listed) return XR_ERROR_SIZE_INSUFFICIENT;
    auto* vulkan = reinterpret_cast<XrSwapchainImageVulkan2KHR*>(out);
    for (std::size_t i = 0; i < listed; ++i) {
      // The caller must have set the type of each element beforehand. A wrong one stops the loop,
      // with the elements before it already filled in.
      if (vulkan[i].type != XR_TYPE_SWAPCHAIN_IMAGE_VULKAN2_KHR) return XR_ERROR_VALIDATION_FAILURE;
      vulkan[i].image = images[i];
    }
    return XR_SUCCESS;
  });
}

// Hands out images in rotation and queues them in `acquired`, from which release_image takes the
// oldest first. Acquiring fails once all images are in the queue.
XrResult XRAPI_CALL acquire_image(XrSwapchain swapchain, const XrSwapchainImageAcquireInfo* info,
                                  std::uint32_t* index) {
  return call("xrAcquireSwapchainImage", fmt::format("swapchain={:#x}", raw(swapchain)), [&] {
    SwapchainData* data;
    if (XrResult r = check_swapchain(swapchain, &data); XR_FAILED(r)) return r;
    if (index == nullptr || (info != nullptr && info->type != XR_TYPE_SWAPCHAIN_IMAGE_ACQUIRE_INFO))
      return XR_ERROR_VALIDATION_FAILURE;
    if (data->acquired.size() >= SwapchainImages::image_count) return XR_ERROR_CALL_ORDER_INVALID;
    *index = data->next_image + state().scenario.acquire_index_offset;
    // The queue holds the true index, without the scenario's offset, so the bookkeeping stays
    // right whatever the application was told. With `next_image` 2 and an offset of 1 the
    // application gets 3, the queue gets 2, and `next_image` wraps to (2 + 1) % 3 = 0.
    data->acquired.push_back(data->next_image);
    data->next_image = (data->next_image + 1) % SwapchainImages::image_count;
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL wait_image(XrSwapchain swapchain, const XrSwapchainImageWaitInfo* info) {
  return call("xrWaitSwapchainImage", fmt::format("swapchain={:#x}", raw(swapchain)), [&] {
    SwapchainData* data;
    if (XrResult r = check_swapchain(swapchain, &data); XR_FAILED(r)) return r;
    if (info == nullptr || info->type != XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO)
      return XR_ERROR_VALIDATION_FAILURE;
    // `waited` is one flag for the oldest acquired image, so a second wait is refused until that
    // image is released, even if others are acquired.
    if (data->acquired.empty() || data->waited) return XR_ERROR_CALL_ORDER_INVALID;
    data->waited = true;
    return XR_SUCCESS;
  });
}

XrResult XRAPI_CALL release_image(XrSwapchain swapchain, const XrSwapchainImageReleaseInfo* info) {
  return call("xrReleaseSwapchainImage", fmt::format("swapchain={:#x}", raw(swapchain)), [&] {
    SwapchainData* data;
    if (XrResult r = check_swapchain(swapchain, &data); XR_FAILED(r)) return r;
    if (info != nullptr && info->type != XR_TYPE_SWAPCHAIN_IMAGE_RELEASE_INFO)
      return XR_ERROR_VALIDATION_FAILURE;
    if (data->acquired.empty() || !data->waited) return XR_ERROR_CALL_ORDER_INVALID;
    // Release takes no index, so the image meant is the front of the queue. It must have been
    // waited for, and clearing `waited` makes the next image in the queue need a wait of its own.
    data->last_released = data->acquired.front();
    data->acquired.pop_front();
    data->waited = false;
    return XR_SUCCESS;
  });
}

}  // namespace

// The PFN types make the compiler check each function's signature against the OpenXR headers.
const PFN_xrEnumerateSwapchainFormats xrEnumerateSwapchainFormats = enumerate_formats;
const PFN_xrCreateSwapchain xrCreateSwapchain = create_swapchain;
const PFN_xrDestroySwapchain xrDestroySwapchain = destroy_swapchain;
const PFN_xrEnumerateSwapchainImages xrEnumerateSwapchainImages = enumerate_images;
const PFN_xrAcquireSwapchainImage xrAcquireSwapchainImage = acquire_image;
const PFN_xrWaitSwapchainImage xrWaitSwapchainImage = wait_image;
const PFN_xrReleaseSwapchainImage xrReleaseSwapchainImage = release_image;

}  // namespace oxtr
