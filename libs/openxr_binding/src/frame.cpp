/*
 * Wraps the OpenXR calls of a stereo frame so that a failing result code comes back as an error
 * value. A frame goes through wait_frame, begin_frame, locate_views and end_frame in that order,
 * with the predicted display time from the first passed on to the later ones.
 * StereoProjectionLayer and ReferenceSpace hold the layer and the space such a frame needs.
 */
#include "openxr_binding/frame.h"

#include <utility>

namespace openxr_binding {
namespace {

OxrResult<void> checked(XrResult result) {
  // Only negative codes count as failures. Qualified successes such as XR_SESSION_LOSS_PENDING or
  // XR_FRAME_DISCARDED pass, and the caller does not learn of them.
  if (XR_FAILED(result)) return std::unexpected(oxr_error::OpenXrError{result});
  return {};
}

}  // namespace

OxrResult<XrFrameState> wait_frame(const OxrDispatch& fp, XrSession session) {
  XrFrameState state{XR_TYPE_FRAME_STATE};
  if (auto ok = checked(fp.wait_frame(session, nullptr, &state)); !ok) {
    return std::unexpected(ok.error());
  }
  return state;
}

OxrResult<void> begin_frame(const OxrDispatch& fp, XrSession session) {
  return checked(fp.begin_frame(session, nullptr));
}

OxrResult<LocatedViews> locate_views(const OxrDispatch& fp, XrSession session, XrSpace space,
                                     XrTime time) {
  XrViewLocateInfo info{XR_TYPE_VIEW_LOCATE_INFO};
  info.viewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
  info.displayTime = time;
  info.space = space;
  LocatedViews located;
  std::uint32_t count = 0;
  // The capacity of 2 matches the stereo configuration. Success alone does not make the poses
  // usable: the flags in located.state say whether they are valid.
  if (auto ok =
          checked(fp.locate_views(session, &info, &located.state, 2, &count, located.views.data()));
      !ok) {
    return std::unexpected(ok.error());
  }
  return located;
}

StereoProjectionLayer::StereoProjectionLayer(XrSpace space, XrSwapchain swapchain,
                                             Resolution resolution,
                                             const std::array<XrView, 2>& views) {
  for (std::uint32_t eye = 0; eye < 2; ++eye) {
    auto& view = views_[eye];
    view = {XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW};
    view.pose = views[eye].pose;
    view.fov = views[eye].fov;
    view.subImage.swapchain = swapchain;
    view.subImage.imageRect = {{0, 0},
                               {static_cast<std::int32_t>(resolution.width),
                                static_cast<std::int32_t>(resolution.height)}};
    // Both eyes share one swapchain, and each takes the array layer with its own number, so the
    // swapchain needs at least two layers.
    view.subImage.imageArrayIndex = eye;
  }
  layer_.layerFlags = XR_COMPOSITION_LAYER_BLEND_TEXTURE_SOURCE_ALPHA_BIT;
  layer_.space = space;
  layer_.viewCount = 2;
  // Points into this very object, so it must stay alive and at the same address until end_frame
  // has used the layer.
  layer_.views = views_.data();
}

OxrResult<void> end_frame(const OxrDispatch& fp, XrSession session, XrTime display_time,
                          XrEnvironmentBlendMode blend_mode,
                          std::span<const XrCompositionLayerBaseHeader* const> layers) {
  XrFrameEndInfo info{XR_TYPE_FRAME_END_INFO};
  info.displayTime = display_time;
  info.environmentBlendMode = blend_mode;
  // An empty span is allowed and submits a frame that shows nothing.
  info.layerCount = static_cast<std::uint32_t>(layers.size());
  info.layers = layers.data();
  return checked(fp.end_frame(session, &info));
}

OxrResult<ReferenceSpace> ReferenceSpace::create(const OxrDispatch& fp,
                                                 std::shared_ptr<SessionHandle> session,
                                                 XrReferenceSpaceType type) {
  XrReferenceSpaceCreateInfo info{XR_TYPE_REFERENCE_SPACE_CREATE_INFO};
  info.referenceSpaceType = type;
  // Makes the zeroed rotation the identity; an all-zero quaternion is not a valid pose and the
  // runtime would refuse it.
  info.poseInReferenceSpace.orientation.w = 1;
  XrSpace space = XR_NULL_HANDLE;
  if (auto ok = checked(fp.create_reference_space(session->handle(), &info, &space)); !ok) {
    return std::unexpected(ok.error());
  }
  return ReferenceSpace(fp, std::move(session), space);
}

ReferenceSpace::ReferenceSpace(ReferenceSpace&& other) noexcept
    : fp_(other.fp_),
      session_(std::move(other.session_)),
      space_(std::exchange(other.space_, XR_NULL_HANDLE)) {}

ReferenceSpace::~ReferenceSpace() {
  if (space_ != XR_NULL_HANDLE) fp_->destroy_space(space_);
}

}  // namespace openxr_binding
