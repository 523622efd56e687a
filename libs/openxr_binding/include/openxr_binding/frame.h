#pragma once

// One frame of a session: waited for (the runtime paces the loop), begun, the two views located,
// drawn into the acquired swapchain image's layers and ended with one stereo projection layer.

#include <array>
#include <span>

#include "openxr_binding/swapchain.h"

namespace openxr_binding {

OxrResult<XrFrameState> wait_frame(const OxrDispatch& fp, XrSession session);
OxrResult<void> begin_frame(const OxrDispatch& fp, XrSession session);

struct LocatedViews {
  XrViewState state{XR_TYPE_VIEW_STATE};
  std::array<XrView, 2> views{XrView{XR_TYPE_VIEW}, XrView{XR_TYPE_VIEW}};
};
OxrResult<LocatedViews> locate_views(const OxrDispatch& fp, XrSession session, XrSpace space,
                                     XrTime time);

// A layer of a frame, alive until xrEndFrame has returned.
class CompositionLayer {
 public:
  virtual ~CompositionLayer() = default;
  virtual const XrCompositionLayerBaseHeader* header() const = 0;
};

// Both eyes' views of one image, layer i for eye i. It points into itself: it stays in place.
class StereoProjectionLayer final : public CompositionLayer {
 public:
  StereoProjectionLayer(XrSpace space, XrSwapchain swapchain, Resolution resolution,
                        const std::array<XrView, 2>& views);
  StereoProjectionLayer(const StereoProjectionLayer&) = delete;
  StereoProjectionLayer& operator=(const StereoProjectionLayer&) = delete;
  const XrCompositionLayerBaseHeader* header() const override {
    return reinterpret_cast<const XrCompositionLayerBaseHeader*>(&layer_);
  }

 private:
  std::array<XrCompositionLayerProjectionView, 2> views_;
  XrCompositionLayerProjection layer_{XR_TYPE_COMPOSITION_LAYER_PROJECTION};
};

OxrResult<void> end_frame(const OxrDispatch& fp, XrSession session, XrTime display_time,
                          XrEnvironmentBlendMode blend_mode,
                          std::span<const XrCompositionLayerBaseHeader* const> layers);

// A reference space of the session, destroyed with this object.
class ReferenceSpace {
 public:
  static OxrResult<ReferenceSpace> create(const OxrDispatch& fp,
                                          std::shared_ptr<SessionHandle> session,
                                          XrReferenceSpaceType type);
  ReferenceSpace(ReferenceSpace&& other) noexcept;
  ReferenceSpace& operator=(ReferenceSpace&&) = delete;
  ~ReferenceSpace();
  XrSpace handle() const { return space_; }

 private:
  ReferenceSpace(const OxrDispatch& fp, std::shared_ptr<SessionHandle> session, XrSpace space)
      : fp_(&fp), session_(std::move(session)), space_(space) {}
  const OxrDispatch* fp_;
  std::shared_ptr<SessionHandle> session_;
  XrSpace space_;
};

}  // namespace openxr_binding
