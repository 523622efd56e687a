/*
 * Runs the XR frame loop across the main and the render world. The main world waits for the frame,
 * locates the views and updates the cameras; the render world then begins the frame, acquires a
 * swapchain image, locates the views again, waits for the image, and after drawing releases it and
 * ends the frame with its layers. OxrFrameState carries the timing and the wait's outcome between
 * them, and the acquired and waited fields of OxrSwapchain tell the later steps what the earlier
 * ones did. OpenXR demands this order of calls, so the chains in build must keep it.
 */
#include "openxr_binding/render_plugin.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/condition.h"
#include "engine/sub_app.h"
#include "log_target.h"
#include "openxr_binding/formats.h"

namespace openxr_binding {
namespace {

using engine_window::ManualTextureView;
using engine_window::ManualTextureViews;

// A session the runtime is losing answers SESSION_LOST until its teardown: the frame is skipped.
bool session_lost(XrResult result, std::string_view what) {
  if (result != XR_ERROR_SESSION_LOST) return false;
  oxr_log().warn("{}: {}", what, xr_result_description(result));
  return true;
}

// Sorts results three ways: success passes, a lost session gives a warning and returns, and other
// failures are fatal. Callers must therefore still handle the lost session themselves.
void check(XrResult result, std::string_view what) {
  if (XR_FAILED(result) && !session_lost(result, what)) {
    engine::fatal(fmt::format("{}: {}", what, xr_result_description(result)));
  }
}

// Both eyes use the same image and differ in the eye index handed on. A format without a Vulkan
// equivalent becomes 0, which is VK_FORMAT_UNDEFINED.
ManualTextureView layer_view(VkImage image, const OxrCurrentSessionConfig& config,
                             std::uint32_t eye) {
  const auto format = texture_format_to_vulkan_format(config.format);
  return ManualTextureView{image,
                           static_cast<VkFormat>(format.value_or(0)),
                           {config.resolution.width, config.resolution.height},
                           eye,
                           2,
                           VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
}

glm::vec3 to_vec3(const XrVector3f& v) {
  return {v.x, v.y, v.z};
}

// Registers a view for each eye and, if commands is given, spawns a camera that draws to it. Null
// commands means that the application brings its own cameras.
void setup_views(const OxrCurrentSessionConfig& config, ManualTextureViews& table,
                 const OxrSwapchainImages& images, engine::Commands* commands) {
  // The index to draw to is known only after an acquire, so the first image is used here; the list
  // must not be empty. insert_texture_views enters the acquired image for each drawn frame.
  const VkImage first = images.images->front();
  for (std::uint32_t eye = 0; eye < 2; ++eye) {
    oxr_log().info("XrCamera resolution: {}x{}", config.resolution.width, config.resolution.height);
    table.insert(xr_texture_view(eye), layer_view(first, config, eye));
    if (commands == nullptr) continue;
    engine::Camera camera;
    camera.target = xr_texture_view(eye);
    xr_core::XrProjection projection;
    commands->spawn(std::move(camera), xr_core::XrCamera{eye},
                    engine::Projection(std::move(projection)), engine::Transform{});
  }
}

// One eye's camera pose as its transform.
engine::Transform view_transform(const XrView& view) {
  engine::Transform transform;
  transform.rotation = to_unit_quat(view.pose.orientation);
  transform.translation = to_vec3(view.pose.position);
  return transform;
}

// Wraps a StereoProjectionLayer as a CompositionLayer. header() points into layer_, so the object
// must stay alive until the frame has been ended.
class ProjectionLayer final : public CompositionLayer {
 public:
  ProjectionLayer(XrSpace space, XrSwapchain swapchain, Resolution resolution,
                  const std::array<XrView, 2>& views)
      : layer_(space, swapchain, resolution, views) {}
  const XrCompositionLayerBaseHeader* header() const override { return layer_.header(); }

 private:
  StereoProjectionLayer layer_;
};

}  // namespace

// Gives each eye a fixed handle: eye 0 is the base and eye 1 is base + 1. Cameras, the view table
// and the render world all find each other through it.
engine::ManualTextureViewHandle xr_texture_view(std::uint32_t eye) {
  return {xr_texture_view_base + eye};
}

// Runtimes may report quaternions that are slightly off unit length. For (x, y, z, w) = (0, 0, 0,
// 2) the sum is 4 and the length 2, which gives w = 1. Note that glm's constructor takes w first.
glm::quat to_unit_quat(const XrQuaternionf& q) {
  const float sum = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  // An all-zero orientation has no direction, and dividing by its length would give NaN, so it
  // becomes the identity.
  if (sum == 0.0f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  // Close enough to unit length to be used as it is: w = 1.00005 has a sum of about 1.0001 and
  // passes unchanged.
  if (std::abs(sum - 1.0f) <= 2e-4f) return glm::quat(q.w, q.x, q.y, q.z);
  const float length = std::sqrt(sum);
  return glm::quat(q.w / length, q.x / length, q.y / length, q.z / length);
}

// Returns null, which end_frame skips, until the space, swapchain, config and two located views
// all exist. The layer gets copies of the poses, so it does not depend on OxrViews afterwards.
std::unique_ptr<CompositionLayer> StereoProjectionLayerSource::get(
    const engine::World& render) const {
  const auto* space = render.get_resource<xr_core::XrPrimaryReferenceSpace>();
  const auto* views = render.get_resource<OxrViews>();
  const auto* swapchain = render.get_resource<OxrSwapchain>();
  const auto* config = render.get_resource<OxrCurrentSessionConfig>();
  if (space == nullptr || views == nullptr || swapchain == nullptr || config == nullptr ||
      views->views.size() < 2) {
    return nullptr;
  }
  return std::make_unique<ProjectionLayer>(reinterpret_cast<XrSpace>(space->space.space.as_raw()),
                                           swapchain->swapchain->handle(), config->resolution,
                                           std::array<XrView, 2>{views->views[0], views->views[1]});
}

// Keeps the last good value of whatever the runtime cannot track now. If only the orientation is
// valid, the head still turns while its position stays where it was.
void merge_located_views(std::vector<XrView>& stored, std::span<const XrView> located,
                         XrViewStateFlags flags) {
  const bool orientation = (flags & XR_VIEW_STATE_ORIENTATION_VALID_BIT) != 0;
  const bool position = (flags & XR_VIEW_STATE_POSITION_VALID_BIT) != 0;
  // Only this branch can change the number of views or their field of view. Until it has run once,
  // stored may be empty, and a partial result then changes nothing.
  if (orientation && position) {
    stored.assign(located.begin(), located.end());
    return;
  }
  for (std::size_t i = 0; i < std::min(stored.size(), located.size()); ++i) {
    if (orientation) stored[i].pose.orientation = located[i].pose.orientation;
    if (position) stored[i].pose.position = located[i].pose.position;
  }
}

namespace frame_loop {

// Blocks until the runtime wants the next frame, then publishes its timing for the rest of the
// loop.
void wait_frame(engine::Res<OxrInstance> instance, engine::ResMut<OxrFrameWaiter> waiter,
                engine::Commands commands) {
  XrFrameState state{XR_TYPE_FRAME_STATE};
  const XrResult r =
      instance->instance->fp().wait_frame(waiter->session->handle(), nullptr, &state);
  check(r, "Failed to wait frame");
  if (XR_FAILED(r)) {
    // Reached for a lost session, which check only warns about. Recording waited as false makes
    // frame_waited hold back the begin, the end and the locating of views.
    commands.insert_resource(OxrFrameState{.waited = false});
    return;
  }
  commands.insert_resource(OxrFrameState{state.predictedDisplayTime, state.predictedDisplayPeriod,
                                         state.shouldRender != XR_FALSE});
}

// A frame is begun and ended, and its views located, only after a successful wait.
bool frame_waited(std::optional<engine::Res<OxrFrameState>> state) {
  // An absent state lets the systems run; only a recorded failure stops them.
  return !state || (*state)->waited;
}

void update_cameras(engine::Res<OxrFrameState> state,
                    engine::Query<engine::Camera&, const xr_core::XrCamera&> cameras) {
  const bool changed = state.is_changed();
  for (auto [camera, xr_camera] : cameras) {
    camera.target = xr_texture_view(xr_camera.view_index);
    // Written only when the state has changed, so the flag follows the runtime's wish for each new
    // frame and is otherwise left alone.
    if (changed) camera.is_active = state->should_render;
  }
}

// Shared by both worlds: the main world places its cameras with the result, and the render world
// locates again just before drawing for a fresher pose.
void locate_views(engine::Res<OxrInstance> instance, engine::Res<OxrSession> session,
                  std::optional<engine::Res<xr_core::XrPrimaryReferenceSpace>> space,
                  engine::Res<OxrFrameState> state, engine::ResMut<OxrViews> views,
                  std::optional<engine::Res<Pipelined>> pipelined) {
  if (!space) return;  // no reference space yet: the frame ends without layers
  // With Pipelined present the poses are predicted one period further on: for a time of 1000000000
  // ns and a period of 11111111 ns, the views are located for 1011111111.
  const XrTime time =
      state->predicted_display_time + (pipelined ? state->predicted_display_period : 0);
  auto located =
      openxr_binding::locate_views(instance->instance->fp(), session->session->handle(),
                                   reinterpret_cast<XrSpace>((*space)->space.space.as_raw()), time);
  if (!located) {
    oxr_log().warn("failed to locate views: {}", error_text(located.error()));
    // The stored views stay as they are, so the frame goes on with the previous poses.
    return;
  }
  merge_located_views(views->views, located->views, located->state.viewStateFlags);
}

// Copies each located view into the camera with the same index. A camera whose index has no view
// yet, or whose projection is not an XrProjection, keeps its old values.
void update_views(
    engine::Query<engine::Transform&, engine::Projection&, const xr_core::XrCamera&> cameras,
    engine::Res<OxrViews> views) {
  for (auto [transform, projection, camera] : cameras) {
    if (camera.view_index >= views->views.size()) continue;
    const XrView& view = views->views[camera.view_index];
    auto* xr = projection.custom<xr_core::XrProjection>();
    if (xr == nullptr) continue;
    // The four angles are passed on one by one because an eye's view is usually not symmetric. The
    // near plane comes from the camera's own projection.
    xr->projection_matrix = xr_core::calculate_projection(
        xr->near, view.fov.angleLeft, view.fov.angleRight, view.fov.angleDown, view.fov.angleUp);
    transform = view_transform(view);
  }
}

void setup_xr_views(engine::Res<OxrCurrentSessionConfig> config,
                    engine::ResMut<ManualTextureViews> table,
                    engine::Res<OxrSwapchainImages> images, engine::Commands) {
  setup_views(*config, *table, *images, nullptr);
}

void setup_xr_views_with_cameras(engine::Res<OxrCurrentSessionConfig> config,
                                 engine::ResMut<ManualTextureViews> table,
                                 engine::Res<OxrSwapchainImages> images,
                                 engine::Commands commands) {
  setup_views(*config, *table, *images, &commands);
}

// Despawns each XR camera and takes its view out of the table, so no entry names a swapchain image
// after the session has gone.
void clean_views(engine::ResMut<ManualTextureViews> table, engine::Commands commands,
                 engine::Query<engine::Entity, const xr_core::XrCamera&> cameras) {
  for (auto [entity, camera] : cameras) {
    table->remove(xr_texture_view(camera.view_index));
    commands.entity(entity).despawn();
  }
}

// The render world's part of the teardown. The resources are optional, so it also works when some
// of them were never created.
void clean_render_views(
    std::optional<engine::ResMut<ManualTextureViews>> table,
    std::optional<engine::ResMut<engine_window::ViewTargets>> targets,
    std::optional<engine::MainThreadResMut<engine_window::RenderDevice>> device) {
  if (device && (*device)->renderer != nullptr) {
    // Submitted work may still be drawing into the swapchain images, so wait for it before their
    // views are dropped. A failed wait is logged and the cleanup goes on.
    if (auto done = (*device)->renderer->wait_for_submitted(); !done) {
      oxr_log().error("The GPU did not finish with the swapchain: {}", done.error().message);
    }
  }
  for (std::uint32_t eye = 0; eye < 2; ++eye) {
    if (table) (*table)->remove(xr_texture_view(eye));
    if (targets) (*targets)->forget(xr_texture_view(eye));
  }
}

// Pairs with the wait in the main world and with end_frame. It runs even when nothing will be
// drawn, since the runtime expects each waited frame to be begun and ended.
void begin_frame(engine::Res<OxrInstance> instance, engine::ResMut<OxrFrameStream> stream) {
  check(instance->instance->fp().begin_frame(stream->session->handle(), nullptr),
        "Failed to begin frame");
}

// Acquires this frame's swapchain image and points both eyes' views at it. It sets acquired only
// when the image can be drawn to, and wait_image, release_image and end_frame all go by that.
void insert_texture_views(engine::Res<OxrSwapchainImages> images,
                          engine::ResMut<OxrSwapchain> swapchain,
                          engine::ResMut<ManualTextureViews> table,
                          engine::Res<OxrCurrentSessionConfig> config,
                          engine::Res<OxrFrameState> state) {
  // Cleared first, so that the early returns below do not leave last frame's value behind.
  swapchain->acquired = false;
  if (!state->should_render) return;
  auto index = swapchain->swapchain->acquire();
  // A lost session gets past check, and the frame then goes on without an image and without
  // layers.
  if (!index) {
    const XrResult r = std::get<oxr_error::OpenXrError>(index.error()).result;
    check(r, "Failed to acquire image");
    return;
  }
  // Guards the indexing below: with 3 images the valid indices are 0 to 2, and 3 ends up here. The
  // image was still acquired, so it is waited for and released at once, or it would stay taken.
  if (*index >= images->images->size()) {
    oxr_log().error("The runtime gave image {} of a swapchain of {}; the frame has no layers",
                    *index, images->images->size());
    // Not drawn: the cameras find no target.
    for (std::uint32_t eye = 0; eye < 2; ++eye)
      table->remove(xr_texture_view(eye));
    // A release needs the image waited for first.
    if (auto waited = swapchain->swapchain->wait(); !waited) {
      check(std::get<oxr_error::OpenXrError>(waited.error()).result, "Failed to wait image");
      return;
    }
    if (auto released = swapchain->swapchain->release(); !released) {
      check(std::get<oxr_error::OpenXrError>(released.error()).result, "Failed to release image");
    }
    return;
  }
  swapchain->acquired = true;
  for (std::uint32_t eye = 0; eye < 2; ++eye)
    table->insert(xr_texture_view(eye), layer_view((*images->images)[*index], *config, eye));
}

// Overwrites the view matrices extracted from the main world with the poses located just now.
// Views that target something other than the two XR handles are left alone.
void update_views_render_world(engine::Res<OxrViews> views,
                               engine::Res<xr_core::XrRootTransform> root,
                               engine::ResMut<engine_window::ExtractedFrame> frame) {
  for (engine_window::ExtractedView& view : frame->views) {
    const auto* handle = std::get_if<engine::ManualTextureViewHandle>(&view.target);
    if (handle == nullptr || handle->id - xr_texture_view_base >= 2) continue;
    const std::uint32_t eye = handle->id - xr_texture_view_base;
    if (eye >= views->views.size()) continue;
    // Tracking poses are relative to the root, so the root is applied on the left. Without
    // rotation, a root at (0, 0, 5) and an eye at (0, 1.6, 0) put the eye at (0, 1.6, 5), and the
    // inverse moves the world by (0, -1.6, -5).
    const glm::mat4 world_from_view =
        root->transform.matrix() * view_transform(views->views[eye]).compute_matrix();
    view.camera.view = glm::inverse(world_from_view);
  }
}

// Waits until the compositor has finished reading the acquired image; drawing to it before that is
// not allowed.
void wait_image(engine::ResMut<OxrSwapchain> swapchain, engine::Res<OxrFrameState> state) {
  if (!state->should_render || !swapchain->acquired) return;
  // Still being set means that the last image was never released, so the order of the systems is
  // broken.
  if (swapchain->waited) {
    engine::fatal("release_image must be called before wait_image can be called again");
  }
  if (auto waited = swapchain->swapchain->wait(); !waited) {
    check(std::get<oxr_error::OpenXrError>(waited.error()).result, "Failed to wait image");
    return;
  }
  swapchain->waited = true;
}

// Hands the image back once it has been drawn. This must come before end_frame, whose layers refer
// to the swapchain's most recently released image.
void release_image(engine::ResMut<OxrSwapchain> swapchain, engine::Res<OxrFrameState> state) {
  if (!state->should_render || !swapchain->acquired) return;
  if (!swapchain->waited) engine::fatal("wait_image must be called before release_image");
  if (auto released = swapchain->swapchain->release(); !released) {
    check(std::get<oxr_error::OpenXrError>(released.error()).result, "Failed to release image");
  }
  // Cleared so that the next frame's wait_image does not take this image for one that is still
  // held.
  swapchain->waited = false;
}

// Collects the layers and ends the frame. It submits an empty list when nothing was drawn, because
// a begun frame has to be ended either way.
void end_frame(engine::World& render) {
  const auto& state = render.resource<OxrFrameState>();
  const auto& stream = render.resource<OxrFrameStream>();
  const auto& blend = render.resource<OxrEnvironmentBlendModes>();
  const auto* swapchain = render.get_resource<OxrSwapchain>();
  // Owns the layers whose headers are listed below, so it has to live until the end call returns.
  std::vector<std::unique_ptr<CompositionLayer>> layers;
  std::vector<const XrCompositionLayerBaseHeader*> headers;
  if (state.should_render && swapchain != nullptr && swapchain->acquired) {
    // The order of the sources is the order in which the runtime composes the layers, with later
    // ones on top.
    for (const auto& source : render.resource<OxrRenderLayers>().sources) {
      if (auto layer = source->get(render)) {
        // Moving the unique_ptr on the next line does not move the layer itself, so this pointer
        // stays valid.
        headers.push_back(layer->header());
        layers.push_back(std::move(layer));
      }
    }
  }
  const auto ended = openxr_binding::end_frame(render.resource<OxrInstance>().instance->fp(),
                                               stream.session->handle(),
                                               state.predicted_display_time, blend.chosen, headers);
  if (!ended) oxr_log().error("Failed to end frame stream: {}", error_text(ended.error()));
}

}  // namespace frame_loop

// Adds the systems to both worlds. The stages share the should_run_frame_loop condition, so that a
// frame is not begun without also being ended.
void OxrRenderPlugin::build(engine::App& app) const {
  using namespace frame_loop;
  const auto frame_loop_runs = engine::fn<should_run_frame_loop>;
  engine::SubApp& render = app.sub_app(engine::RenderApp);
  engine::extract_resource<OxrFrameState>(render);
  engine::extract_resource<OxrCurrentSessionConfig>(render);
  engine::extract_resource<OxrSwapchainImages>(render);
  engine::extract_resource<OxrViews>(render);
  app.add_systems(xr_core::XrPreDestroySession, engine::fn<clean_views>);
  const auto loop_set = xr_core::system_set(xr_core::XrFirstSet::FrameLoop);
  // With run_wait_frame off, this plugin does not insert OxrFrameState itself, so the application
  // has to wait for the frame and supply it.
  if (run_wait_frame) {
    app.add_systems(
        xr_core::XrFirst,
        engine::fn<frame_loop::wait_frame>.in_set(OxrWaitFrameSystem).in_set(loop_set).run_if(frame_loop_runs));
  }
  app.add_systems(
      xr_core::XrFirst,
      engine::fn<update_cameras>.in_set(loop_set).after(OxrWaitFrameSystem).run_if(frame_loop_runs));
  if (create_cameras) {
    app.add_systems(xr_core::XrSessionCreated,
                    engine::fn<setup_xr_views_with_cameras>.in_set(xr_core::XrViewInit));
  } else {
    app.add_systems(xr_core::XrSessionCreated,
                    engine::fn<setup_xr_views>.in_set(xr_core::XrViewInit));
  }
  // The views are located and then applied, both before transforms are propagated, so the cameras'
  // children follow this frame's pose.
  app.add_systems(engine::PostUpdate,
                  engine::chain(engine::fn<frame_loop::locate_views>, engine::fn<update_views>)
                      .before(engine::TransformPropagate)
                      .run_if(frame_loop_runs)
                      .run_if(engine::fn<frame_waited>));
  app.init_resource<OxrViews>();
  render.add_systems(xr_core::XrPreDestroySession, engine::fn<clean_render_views>);
  // The order of this chain matters: the frame is begun before an image is acquired, and the wait
  // comes last, which leaves the runtime time to free the image.
  render.add_systems(
      engine::Render,
      engine::chain(engine::fn<frame_loop::begin_frame>, engine::fn<insert_texture_views>,
                    engine::fn<frame_loop::locate_views>, engine::fn<update_views_render_world>,
                    engine::fn<wait_image>)
          .in_set(xr_core::system_set(xr_core::XrRenderWorldSet::PreRender))
          .run_if(frame_loop_runs)
          .run_if(engine::fn<frame_waited>));
  render.add_systems(engine::Render,
                     engine::chain(engine::fn<release_image>, engine::fn<frame_loop::end_frame>)
                         .in_set(xr_core::system_set(xr_core::XrRenderWorldSet::PostRender))
                         .run_if(frame_loop_runs)
                         .run_if(engine::fn<frame_waited>));
  // The stereo projection is the first layer source. Sources added later are composed over it.
  render.insert_resource(OxrRenderLayers{{std::make_shared<StereoProjectionLayerSource>()}});
}

}  // namespace openxr_binding
