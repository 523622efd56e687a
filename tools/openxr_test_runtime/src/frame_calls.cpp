// The frame loop: waiting (paced or not), beginning and ending frames, the checks of submitted
// layers, the read-back of projection views and the session states that frames bring.

#include <fmt/format.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "calls.h"
#include "checks.h"
#include "state.h"
#include "vulkan_images.h"

namespace oxtr {
namespace {

// 16,666,666 ns, the period reported when the scenario sets no pace.
constexpr XrTime default_period = 1'000'000'000 / 60;
constexpr std::uint32_t monado_hz = 20;

// Without a limit this is never true. With a limit of 3 it turns true once the third frame with a
// projection layer has ended.
bool past_render_limit() {
  const auto& limit = state().scenario.render_frames;
  return limit && state().frames_rendered >= *limit;
}

// Paced as the scenario says; past the render limit always at 20 Hz, so that an application
// that waits for its end spins no faster.
std::uint32_t pace_hz() {
  return past_render_limit() ? monado_hz : state().scenario.pace_hz;
}

// A pace of 0 means unpaced: wait_frame does not sleep, but a period is still needed for the
// display time. 50 Hz gives 20,000,000 ns, and the 20 Hz past the limit 50,000,000 ns.
XrTime frame_period() {
  const std::uint32_t hz = pace_hz();
  return hz == 0 ? default_period : 1'000'000'000 / hz;
}

// Predicts the next display time and records it twice: in waited_times for begin_frame to take,
// and in frame_times for end_frame to check against.
XrResult XRAPI_CALL wait_frame(XrSession session, const XrFrameWaitInfo* info,
                               XrFrameState* frame) {
  return call("xrWaitFrame", fmt::format("session={:#x}", raw(session)), [&] {
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    if ((info != nullptr && info->type != XR_TYPE_FRAME_WAIT_INFO) || frame == nullptr ||
        frame->type != XR_TYPE_FRAME_STATE)
      return XR_ERROR_VALIDATION_FAILURE;
    if (!data->running) return XR_ERROR_SESSION_NOT_RUNNING;
    const XrTime period = frame_period();
    // The set is ordered, so its last element is the latest time handed out; 0 stands for no frame
    // yet.
    const XrTime last = data->frame_times.empty() ? 0 : *data->frame_times.rbegin();
    // Paced: a frame is waited until the previous one is shown.
    if (pace_hz() != 0 && last != 0) {
      if (const XrTime ahead = last - now(); ahead > 0)
        std::this_thread::sleep_for(std::chrono::nanoseconds(ahead));
    }
    // At 50 Hz with the last display at 100 ms and now at 85 ms, the wait sleeps 15 ms and then
    // predicts about 120 ms. Unpaced calls can come faster than the clock moves, and last + 1
    // keeps the times strictly rising and distinct.
    const XrTime display = std::max(now() + period, last + 1);
    data->frame_times.insert(display);
    // Drops the earliest times, so end_frame accepts only the latest 8 that were handed out.
    while (data->frame_times.size() > 8)
      data->frame_times.erase(data->frame_times.begin());
    data->waited_times.push_back(display);
    frame->predictedDisplayTime = display;
    frame->predictedDisplayPeriod = period;
    // Past the limit the loop goes on, but the application is told not to render.
    frame->shouldRender = is_visible(data->state) && !past_render_limit() ? XR_TRUE : XR_FALSE;
    return XR_SUCCESS;
  });
}

// Takes the oldest waited frame, so waits and begins pair up in order.
XrResult XRAPI_CALL begin_frame(XrSession session, const XrFrameBeginInfo* info) {
  return call("xrBeginFrame", fmt::format("session={:#x}", raw(session)), [&] {
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    if (info != nullptr && info->type != XR_TYPE_FRAME_BEGIN_INFO)
      return XR_ERROR_VALIDATION_FAILURE;
    if (!data->running) return XR_ERROR_SESSION_NOT_RUNNING;
    if (data->waited_times.empty()) return XR_ERROR_CALL_ORDER_INVALID;
    // A frame begun but not ended is replaced by the new one. XR_FRAME_DISCARDED is a success
    // code, so the new frame has begun all the same.
    const bool discards = data->begun_time.has_value();
    data->begun_time = data->waited_times.front();
    data->waited_times.pop_front();
    return discards ? XR_FRAME_DISCARDED : XR_SUCCESS;
  });
}

XrResult check_view(const XrCompositionLayerProjectionView& view) {
  if (view.type != XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW) return XR_ERROR_VALIDATION_FAILURE;
  return XR_SUCCESS;
}

XrResult check_sub_image(const XrSwapchainSubImage& sub) {
  const SwapchainData* swapchain = find(state().swapchains, sub.swapchain);
  if (swapchain == nullptr) return XR_ERROR_HANDLE_INVALID;
  // capture dereferences last_released without a test and relies on this check.
  if (!swapchain->last_released) return XR_ERROR_LAYER_INVALID;
  if (sub.imageArrayIndex >= swapchain->info.arraySize) return XR_ERROR_VALIDATION_FAILURE;
  const XrRect2Di& r = sub.imageRect;
  // Negative values are refused first, which makes the unsigned sums valid; 64 bits keep offset
  // plus extent from overflowing. In an image 1024 wide, offset 512 with width 512 fits and width
  // 513 does not.
  if (r.offset.x < 0 || r.offset.y < 0 || r.extent.width <= 0 || r.extent.height <= 0 ||
      static_cast<std::uint64_t>(r.offset.x) + r.extent.width > swapchain->info.width ||
      static_cast<std::uint64_t>(r.offset.y) + r.extent.height > swapchain->info.height)
    return XR_ERROR_SWAPCHAIN_RECT_INVALID;
  return XR_SUCCESS;
}

// The casts rely on the layer structs sharing the header's leading fields, and type says which
// struct it is. Only projection and quad layers are accepted.
XrResult check_layer(const XrCompositionLayerBaseHeader* layer) {
  if (layer == nullptr) return XR_ERROR_LAYER_INVALID;
  if (find(state().spaces, layer->space) == nullptr) return XR_ERROR_HANDLE_INVALID;
  if (layer->type == XR_TYPE_COMPOSITION_LAYER_PROJECTION) {
    const auto* projection = reinterpret_cast<const XrCompositionLayerProjection*>(layer);
    if (projection->viewCount != 2 || projection->views == nullptr)
      return XR_ERROR_VALIDATION_FAILURE;
    for (std::uint32_t i = 0; i < 2; ++i) {
      if (XrResult r = check_view(projection->views[i]); XR_FAILED(r)) return r;
      if (XrResult r = check_sub_image(projection->views[i].subImage); XR_FAILED(r)) return r;
    }
    return XR_SUCCESS;
  }
  if (layer->type == XR_TYPE_COMPOSITION_LAYER_QUAD)
    return check_sub_image(reinterpret_cast<const XrCompositionLayerQuad*>(layer)->subImage);
  return XR_ERROR_LAYER_INVALID;
}

// Reads the submitted views back into last_views. It must run after check_layer has passed, which
// ensures that the swapchains exist and have a released image.
void capture(SessionData& data, const XrCompositionLayerProjection& projection) {
  State& s = state();
  // Only the views of the latest captured frame are kept.
  s.last_views.clear();
  for (std::uint32_t i = 0; i < projection.viewCount; ++i) {
    const XrSwapchainSubImage& sub = projection.views[i].subImage;
    const SwapchainData* swapchain = find(s.swapchains, sub.swapchain);
    if (!swapchain->images->is_colour()) continue;
    auto view =
        data.readback->read(swapchain->images->images()[*swapchain->last_released],
                            swapchain->images->format(), sub.imageArrayIndex, sub.imageRect);
    // A failed read-back is logged and the view left out; the frame itself still succeeds.
    if (!view) {
      log_line(fmt::format("readback of view {} failed", i));
      continue;
    }
    if (s.out_folder) {
      const auto file = *s.out_folder / fmt::format("view-{}.png", i);
      stbi_write_png(file.c_str(), static_cast<int>(view->width), static_cast<int>(view->height), 4,
                     view->rgba.data(), static_cast<int>(view->width * 4));
    }
    // Moved last, since the PNG above is written from the same pixels.
    s.last_views.push_back(std::move(*view));
  }
}

// The runtime shows the application's frames: each ended frame moves a beginning session one
// state on, READY to SYNCHRONIZED to VISIBLE to FOCUSED.
void advance_state(XrSession session, SessionData& data) {
  switch (data.state) {
    case XR_SESSION_STATE_READY:
      queue_session_state(session, data, XR_SESSION_STATE_SYNCHRONIZED);
      break;
    case XR_SESSION_STATE_SYNCHRONIZED:
      queue_session_state(session, data, XR_SESSION_STATE_VISIBLE);
      break;
    case XR_SESSION_STATE_VISIBLE:
      queue_session_state(session, data, XR_SESSION_STATE_FOCUSED);
      break;
    default:
      break;
  }
}

// All checks come before any change, so a refused call leaves the frame begun and the counters as
// they were, and the application can end the frame again.
XrResult XRAPI_CALL end_frame(XrSession session, const XrFrameEndInfo* info) {
  return call("xrEndFrame", "", [&](std::string& arguments) {
    State& s = state();
    SessionData* data;
    if (XrResult r = check_session(session, &data); XR_FAILED(r)) return r;
    if (info == nullptr || info->type != XR_TYPE_FRAME_END_INFO) return XR_ERROR_VALIDATION_FAILURE;
    if (!data->running) return XR_ERROR_SESSION_NOT_RUNNING;
    if (!data->begun_time) return XR_ERROR_CALL_ORDER_INVALID;
    if (!data->frame_times.contains(info->displayTime)) return XR_ERROR_TIME_INVALID;
    if (std::ranges::find(s.scenario.blend_modes,
                          static_cast<std::uint32_t>(info->environmentBlendMode)) ==
        s.scenario.blend_modes.end())
      return XR_ERROR_ENVIRONMENT_BLEND_MODE_UNSUPPORTED;
    if (info->layerCount > XR_MIN_COMPOSITION_LAYERS_SUPPORTED)
      return XR_ERROR_LAYER_LIMIT_EXCEEDED;
    // No layers is valid, even with a null pointer: the frame ends but does not count as rendered.
    if (info->layerCount > 0 && info->layers == nullptr) return XR_ERROR_VALIDATION_FAILURE;
    const XrCompositionLayerProjection* projection = nullptr;
    for (std::uint32_t i = 0; i < info->layerCount; ++i) {
      if (XrResult r = check_layer(info->layers[i]); XR_FAILED(r)) return r;
      // The first projection layer is the one captured and counted; later ones are only checked.
      if (info->layers[i]->type == XR_TYPE_COMPOSITION_LAYER_PROJECTION && projection == nullptr)
        projection = reinterpret_cast<const XrCompositionLayerProjection*>(info->layers[i]);
    }
    if (projection != nullptr) {
      if (s.scenario.capture_views) capture(*data, *projection);
      // Counted with or without capture, at most once per frame, as the render limit depends on
      // it.
      ++s.frames_rendered;
    }
    data->begun_time.reset();
    ++data->frames_ended;
    ++s.frames_ended;
    advance_state(session, *data);
    // Filled in here because the frame number is known only now; a call that fails earlier leaves
    // the text empty. The number is the runtime's count, not the session's.
    arguments = fmt::format("frame={} layers={} views={} blend={}", s.frames_ended,
                            info->layerCount, projection != nullptr ? projection->viewCount : 0,
                            static_cast<int>(info->environmentBlendMode));
    // Runs last, when the counters and session state already include this frame.
    apply_scenario_steps();
    return XR_SUCCESS;
  });
}

}  // namespace

const PFN_xrWaitFrame xrWaitFrame = wait_frame;
const PFN_xrBeginFrame xrBeginFrame = begin_frame;
const PFN_xrEndFrame xrEndFrame = end_frame;

}  // namespace oxtr
