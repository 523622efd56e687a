/*
 * Wraps the runtime's swapchain calls and builds what a stereo session needs in one pass, from the
 * Vulkan session to the swapchain images and blend mode. The lists the runtime offers are read
 * through one retrying two-call helper; size, format and blend mode are then picked against the
 * configuration. The first failing step ends the pass and its error goes back to the caller. A
 * finished swapchain is driven in the order acquire, wait, release.
 */
#include "openxr_binding/swapchain.h"

#include <algorithm>

#include "log_target.h"
#include "openxr_binding/formats.h"

namespace openxr_binding {
namespace {

constexpr int size_insufficient_retries = 8;

// The two-call enumeration; a fill the runtime finds too small is tried again, 8 times at most.
template <class T, class Call>
OxrResult<std::vector<T>> enumerate(Call call, T blank = T{}) {
  // Attempt 0 is the first try, so with 8 retries the body runs at most 9 times. Each round asks
  // for the count afresh, since the list may have grown since the last one.
  for (int attempt = 0; attempt <= size_insufficient_retries; ++attempt) {
    std::uint32_t count = 0;
    if (const XrResult r = call(0u, &count, nullptr); XR_FAILED(r)) {
      return std::unexpected(oxr_error::OpenXrError{r});
    }
    // OpenXR structs need their type field set before the runtime fills them, so callers with
    // struct elements pass a blank that carries it; enums and integers use the zero default.
    std::vector<T> items(count, blank);
    const XrResult r = call(count, &count, items.data());
    // Tested before XR_FAILED because this code is itself a failure and would otherwise end the
    // loop without a retry.
    if (r == XR_ERROR_SIZE_INSUFFICIENT) continue;
    if (XR_FAILED(r)) return std::unexpected(oxr_error::OpenXrError{r});
    // Cuts off unused blanks when fewer items were written than counted. The minimum matters when
    // the first count was 0: a capacity of 0 makes the second call another size query, so it could
    // report 3 with nothing written, and the list must stay empty.
    items.resize(std::min<std::size_t>(count, items.size()));
    return items;
  }
  return std::unexpected(oxr_error::OpenXrError{XR_ERROR_SIZE_INSUFFICIENT});
}

}  // namespace

// Yields an index into the images as the runtime enumerates them. The image may not be rendered to
// until wait() has succeeded.
OxrResult<std::uint32_t> Swapchain::acquire() {
  std::uint32_t index = 0;
  if (const XrResult r = fp_->acquire_swapchain_image(swapchain_, nullptr, &index); XR_FAILED(r)) {
    return std::unexpected(oxr_error::OpenXrError{r});
  }
  return index;
}

OxrResult<void> Swapchain::wait() {
  XrSwapchainImageWaitInfo wait{XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO};
  // With no time limit the call can't come back with XR_TIMEOUT_EXPIRED, a success code that
  // XR_FAILED would let through as if the image were ready.
  wait.timeout = XR_INFINITE_DURATION;
  if (const XrResult r = fp_->wait_swapchain_image(swapchain_, &wait); XR_FAILED(r)) {
    return std::unexpected(oxr_error::OpenXrError{r});
  }
  return {};
}

OxrResult<void> Swapchain::release() {
  if (const XrResult r = fp_->release_swapchain_image(swapchain_, nullptr); XR_FAILED(r)) {
    return std::unexpected(oxr_error::OpenXrError{r});
  }
  return {};
}

OxrResult<OxrSessionObjects> create_session_objects(const OxrInstance& instance, XrSystemId system,
                                                    const SessionGraphicsCreateInfo& graphics,
                                                    const OxrSessionCreateNextChain& chain,
                                                    const OxrSessionConfig& config) {
  const auto& fp = instance.instance->fp();
  const XrInstance xr = instance.instance->handle();
  auto session = create_vulkan_session(instance, system, graphics, chain);
  if (!session) return std::unexpected(oxr_error::OpenXrError{session.error()});
  const XrSession handle = session->session->handle();
  constexpr auto stereo = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;

  auto configurations = enumerate<XrViewConfigurationType>(
      [&](std::uint32_t n, std::uint32_t* count, XrViewConfigurationType* out) {
        return fp.enumerate_view_configurations(xr, system, n, count, out);
      });
  if (!configurations) return std::unexpected(configurations.error());
  // The views, the blend modes and the two-layer swapchain below all assume stereo, so a system
  // without it is turned away before they are queried.
  if (std::ranges::find(*configurations, stereo) == configurations->end()) {
    return std::unexpected(oxr_error::NoAvailableViewConfiguration{});
  }
  auto views = enumerate<XrViewConfigurationView>(
      [&](std::uint32_t n, std::uint32_t* count, XrViewConfigurationView* out) {
        return fp.enumerate_view_configuration_views(xr, system, stereo, n, count, out);
      },
      XrViewConfigurationView{XR_TYPE_VIEW_CONFIGURATION_VIEW});
  if (!views) return std::unexpected(views.error());
  std::vector<ViewSize> sizes;
  for (const auto& v : *views) {
    sizes.push_back({v.recommendedImageRectWidth, v.maxImageRectWidth, v.recommendedImageRectHeight,
                     v.maxImageRectHeight});
  }
  auto resolution = choose_resolution(config.resolutions, sizes);
  if (!resolution) return std::unexpected(resolution.error());

  auto formats =
      enumerate<std::int64_t>([&](std::uint32_t n, std::uint32_t* count, std::int64_t* out) {
        return fp.enumerate_swapchain_formats(handle, n, count, out);
      });
  if (!formats) return std::unexpected(formats.error());
  std::vector<renderer::TextureFormat> offered;
  // Formats with no renderer equivalent are dropped and the rest keep the runtime's order. If none
  // map, choose_format gets an empty list.
  for (const auto value : *formats) {
    if (const auto format = vulkan_format_to_texture_format(static_cast<std::uint32_t>(value))) {
      offered.push_back(*format);
    }
  }
  auto format = choose_format(config.formats, offered);
  if (!format) return std::unexpected(format.error());
  const auto vulkan_format = texture_format_to_vulkan_format(*format);
  if (!vulkan_format) return std::unexpected(oxr_error::UnsupportedTextureFormat{*format});

  XrSwapchainCreateInfo create{XR_TYPE_SWAPCHAIN_CREATE_INFO};
  create.usageFlags = XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT | XR_SWAPCHAIN_USAGE_SAMPLED_BIT;
  create.format = *vulkan_format;
  create.sampleCount = 1;
  create.width = resolution->width;
  create.height = resolution->height;
  create.faceCount = 1;
  // One array layer per eye, so a single image holds both stereo views.
  create.arraySize = 2;
  create.mipCount = 1;
  XrSwapchain raw_swapchain = XR_NULL_HANDLE;
  if (const XrResult r = fp.create_swapchain(handle, &create, &raw_swapchain); XR_FAILED(r)) {
    return std::unexpected(oxr_error::OpenXrError{r});
  }
  // The raw handle is wrapped together with its session before the remaining steps that can fail,
  // so their early returns drop this object and not a bare handle.
  auto swapchain = std::make_shared<Swapchain>(session->session, fp, raw_swapchain);

  auto images = enumerate<XrSwapchainImageVulkan2KHR>(
      [&](std::uint32_t n, std::uint32_t* count, XrSwapchainImageVulkan2KHR* out) {
        return fp.enumerate_swapchain_images(raw_swapchain, n, count,
                                             reinterpret_cast<XrSwapchainImageBaseHeader*>(out));
      },
      XrSwapchainImageVulkan2KHR{XR_TYPE_SWAPCHAIN_IMAGE_VULKAN2_KHR});
  if (!images) return std::unexpected(images.error());
  // A successful call with no images would leave acquire() nothing to index, so it counts as a
  // runtime failure.
  if (images->empty()) return std::unexpected(oxr_error::OpenXrError{XR_ERROR_RUNTIME_FAILURE});
  auto vk_images = std::make_shared<std::vector<VkImage>>();
  for (const auto& image : *images)
    vk_images->push_back(image.image);

  auto blend_modes = enumerate<XrEnvironmentBlendMode>(
      [&](std::uint32_t n, std::uint32_t* count, XrEnvironmentBlendMode* out) {
        return fp.enumerate_environment_blend_modes(xr, system, stereo, n, count, out);
      });
  if (!blend_modes) return std::unexpected(blend_modes.error());
  auto blend_mode = choose_blend_mode(config.blend_modes, *blend_modes);
  if (!blend_mode) return std::unexpected(blend_mode.error());

  return OxrSessionObjects{std::move(*session),
                           std::move(swapchain),
                           OxrSwapchainImages{std::move(vk_images)},
                           {*format, *resolution},
                           {std::move(*blend_modes), *blend_mode}};
}

}  // namespace openxr_binding
