#pragma once

// The OpenXR frame loop in the engine's two worlds. Main world: xrWaitFrame at the head of the
// frame (the only pacing of the frames), the XR cameras made active by the runtime's
// shouldRender, the views located late in the frame and written into the cameras. Render
// world: xrBeginFrame, the acquired image's two layers as the texture views 0xC9B194F2 + eye,
// the views located once more, the image waited for, both cameras drawn in the frame's one
// submission, the image released and xrEndFrame with the layers of `OxrRenderLayers`.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/app.h"
#include "engine/query.h"
#include "engine_scene/camera.h"
#include "engine_scene/transform.h"
#include "engine_window/extracted_frame.h"
#include "engine_window/render_frame.h"
#include "engine_window/render_targets.h"
#include "openxr_binding/frame.h"
#include "openxr_binding/session_systems.h"
#include "xr_core/camera.h"
#include "xr_core/spaces.h"

namespace openxr_binding {

// The texture view of eye i is xr_texture_view_base + i.
inline constexpr std::uint32_t xr_texture_view_base = 0xC9B194F2u;
engine::ManualTextureViewHandle xr_texture_view(std::uint32_t eye);

struct OxrFrameState {
  XrTime predicted_display_time = 0;
  XrDuration predicted_display_period = 0;
  bool should_render = false;
  bool waited = true;  // false when this frame's wait failed: the frame is not begun or ended
};

// The views of the last successful location, in the primary reference space.
struct OxrViews {
  std::vector<XrView> views;
};

// With pipelined rendering the main world locates its views a frame period ahead.
struct Pipelined {};

inline constexpr engine::SystemSet OxrWaitFrameSystem{"OxrWaitFrameSystem"};

// A unit quaternion of an OpenXR orientation: zero gives the identity, a squared length within
// 2e-4 of 1 stays as it is, anything else is normalised.
glm::quat to_unit_quat(const XrQuaternionf& orientation);

// A source of a layer for each frame, asked by the render world's frame end.
// A located list replaces the stored one when both validity bits are set; with one of them only
// that half of each stored pose is replaced; with neither nothing changes.
void merge_located_views(std::vector<XrView>& stored, std::span<const XrView> located,
                         XrViewStateFlags flags);

// A source of a layer for each frame, asked by the render world's frame end.
class CompositionLayerSource {
 public:
  virtual ~CompositionLayerSource() = default;
  virtual std::unique_ptr<CompositionLayer> get(const engine::World& render) const = 0;
};
// Both eyes' views of the acquired image; nothing without a reference space, a swapchain or two
// located views.
class StereoProjectionLayerSource final : public CompositionLayerSource {
 public:
  std::unique_ptr<CompositionLayer> get(const engine::World& render) const override;
};
struct OxrRenderLayers {
  std::vector<std::shared_ptr<CompositionLayerSource>> sources;
};

// The systems, in the order a frame runs them.
namespace frame_loop {

void wait_frame(engine::Res<OxrInstance> instance, engine::ResMut<OxrFrameWaiter> waiter,
                engine::Commands commands);
void update_cameras(engine::Res<OxrFrameState> state,
                    engine::Query<engine::Camera&, const xr_core::XrCamera&> cameras);
// Both worlds; a location without one of the validity bits updates only the other half.
void locate_views(engine::Res<OxrInstance> instance, engine::Res<OxrSession> session,
                  std::optional<engine::Res<xr_core::XrPrimaryReferenceSpace>> space,
                  engine::Res<OxrFrameState> state, engine::ResMut<OxrViews> views,
                  std::optional<engine::Res<Pipelined>> pipelined);
void update_views(
    engine::Query<engine::Transform&, engine::Projection&, const xr_core::XrCamera&> cameras,
    engine::Res<OxrViews> views);
// Once per created session: the two texture views on the first image, and with `create_cameras`
// an XR camera per eye.
void setup_xr_views(engine::Res<OxrCurrentSessionConfig> config,
                    engine::ResMut<engine_window::ManualTextureViews> table,
                    engine::Res<OxrSwapchainImages> images, engine::Commands);
void setup_xr_views_with_cameras(engine::Res<OxrCurrentSessionConfig> config,
                                 engine::ResMut<engine_window::ManualTextureViews> table,
                                 engine::Res<OxrSwapchainImages> images, engine::Commands commands);
void clean_views(engine::ResMut<engine_window::ManualTextureViews> table, engine::Commands commands,
                 engine::Query<engine::Entity, const xr_core::XrCamera&> cameras);
// The render world's: the views' targets go and the GPU is done with the images before the
// swapchain is destroyed.
void clean_render_views(
    std::optional<engine::ResMut<engine_window::ManualTextureViews>> table,
    std::optional<engine::ResMut<engine_window::ViewTargets>> targets,
    std::optional<engine::MainThreadResMut<engine_window::RenderDevice>> device);

void begin_frame(engine::Res<OxrInstance> instance, engine::ResMut<OxrFrameStream> stream);
// An image index the runtime gives beyond its images is given back: the frame ends without
// layers.
void insert_texture_views(engine::Res<OxrSwapchainImages> images,
                          engine::ResMut<OxrSwapchain> swapchain,
                          engine::ResMut<engine_window::ManualTextureViews> table,
                          engine::Res<OxrCurrentSessionConfig> config,
                          engine::Res<OxrFrameState> state);
void update_views_render_world(engine::Res<OxrViews> views,
                               engine::Res<xr_core::XrRootTransform> root,
                               engine::ResMut<engine_window::ExtractedFrame> frame);
void wait_image(engine::ResMut<OxrSwapchain> swapchain, engine::Res<OxrFrameState> state);
void release_image(engine::ResMut<OxrSwapchain> swapchain, engine::Res<OxrFrameState> state);
void end_frame(engine::World& render);

}  // namespace frame_loop

struct OxrRenderPlugin {
  bool create_cameras = true;
  bool run_wait_frame = true;
  void build(engine::App& app) const;
};

}  // namespace openxr_binding
