// A session through the loader against the test runtime: created with its swapchain, begun, and
// frames drawn by the renderer into both layers of the acquired image, read back by the runtime.

#include <gtest/gtest.h>

#include "openxr_binding/events.h"
#include "openxr_binding/frame.h"
#include "openxr_binding/init.h"
#include "test_runtime.h"

namespace openxr_binding {
namespace {

// Drains the events; whether the session reported `wanted` among them.
bool drained_state(const OxrInstance& instance, XrSessionState wanted) {
  // `seen` stays true once set, so the wanted state counts even when further state changes follow
  // it in the same drain.
  bool seen = false;
  const auto drained = drain_events(instance, [&](const OxrEvent& event) {
    if (event.type == XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED &&
        event.as<XrEventDataSessionStateChanged>().state == wanted) {
      seen = true;
    }
  });
  // A failed drain gives false even if the state was seen. Events are consumed here, so a state
  // reported in this drain can't be found by a later call; callers ask for states in the order the
  // session goes through them.
  return drained && seen;
}

TEST(RuntimeFrame, StartsDrawsBothEyesInOneSubmissionAndEndsCleanly) {
  const auto runtime = testing::TestRuntime::load();
  // The scenario is set before `init_openxr`. Its view size comes back as the configured
  // resolution and as the size of the images read at the end.
  ASSERT_EQ(runtime.set_scenario(R"({"view_width": 96, "view_height": 64})"), 0);
  OxrInitRequest request;
  request.app_info = {"TarnXR", {0, 0, 1}};
  request.exts = OxrExtensionSet::of({"XR_EXT_hand_tracking"});
  auto initialised = init_openxr(request);
  ASSERT_TRUE(initialised) << error_text(initialised.error());
  // Held in an optional so that the test decides when the instance goes: `reset()` runs after the
  // inner block has destroyed the renderer, the session objects and the space.
  auto xr = std::make_optional(std::move(*initialised));
  {
    auto renderer = renderer::Renderer::create(xr->graphics.renderer.context);
    ASSERT_TRUE(renderer) << renderer.error().message;
    // The blend modes are given in order of preference. Opaque is last and is still the expected
    // choice, so the two before it have to be passed over.
    auto objects = create_session_objects(
        xr->instance, xr->system, xr->graphics.session, {},
        OxrSessionConfig{.blend_modes = {XR_ENVIRONMENT_BLEND_MODE_ALPHA_BLEND,
                                         XR_ENVIRONMENT_BLEND_MODE_ADDITIVE,
                                         XR_ENVIRONMENT_BLEND_MODE_OPAQUE}});
    ASSERT_TRUE(objects) << error_text(objects.error());
    EXPECT_EQ(objects->config.format,
              renderer::TextureFormat(renderer::TextureFormatKind::Rgba8UnormSrgb));
    EXPECT_EQ(objects->config.resolution, (Resolution{96, 64}));
    EXPECT_EQ(objects->blend_modes.chosen, XR_ENVIRONMENT_BLEND_MODE_OPAQUE);

    const auto& fp = xr->instance.instance->fp();
    const XrSession session = objects->session.session->handle();
    // OpenXR lets a session begin only once it has reported READY, so the event is awaited before
    // `begin_session`.
    ASSERT_TRUE(drained_state(xr->instance, XR_SESSION_STATE_READY));
    XrSessionBeginInfo begin{XR_TYPE_SESSION_BEGIN_INFO};
    begin.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
    ASSERT_EQ(fp.begin_session(session, &begin), XR_SUCCESS);
    auto space =
        ReferenceSpace::create(fp, objects->session.session, XR_REFERENCE_SPACE_TYPE_LOCAL);
    ASSERT_TRUE(space);

    for (int frame = 0; frame < 3; ++frame) {
      // Each frame runs wait, begin, locate, draw, end. The display time predicted by the wait is
      // used both to locate the views and to end the frame, so the poses match the moment shown.
      auto state = wait_frame(fp, session);
      ASSERT_TRUE(state) << error_text(state.error());
      ASSERT_TRUE(begin_frame(fp, session));
      auto views = locate_views(fp, session, space->handle(), state->predictedDisplayTime);
      ASSERT_TRUE(views);
      // An image may be drawn to only between a finished `wait()` and `release()`, and it has to
      // be acquired first.
      auto index = objects->swapchain->acquire();
      ASSERT_TRUE(index) << error_text(index.error());
      ASSERT_TRUE(objects->swapchain->wait());
      std::array<std::shared_ptr<renderer::RenderTarget>, 2> layers;
      for (std::uint32_t eye = 0; eye < 2; ++eye) {
        // The swapchain image is an array of two layers. Each pass wraps the same image as a
        // target for one layer, numbered by the eye.
        auto wrapped = wrap_swapchain_image(objects->images.images->at(*index), **renderer,
                                            objects->config.format, {96, 64, 2}, eye);
        ASSERT_TRUE(wrapped) << error_text(wrapped.error());
        layers[eye] = std::move(*wrapped);
      }
      renderer::FrameContent left;
      left.clear_color = {1.0f, 0.0f, 0.0f, 1.0f};
      renderer::FrameContent right;
      // Linear 0.2158605 is sRGB 128.
      right.clear_color = {0.2158605f, 0.2158605f, 0.2158605f, 1.0f};
      // Both eyes are recorded before the single `end_frame()`, which is what keeps a frame to one
      // submission: three frames give the 3 checked after the loop.
      ASSERT_TRUE((*renderer)->record(*layers[0], left));
      ASSERT_TRUE((*renderer)->record(*layers[1], right));
      ASSERT_TRUE((*renderer)->end_frame());
      // The release comes before the frame ends because the runtime composites the image most
      // recently released.
      ASSERT_TRUE(objects->swapchain->release());
      StereoProjectionLayer layer(space->handle(), objects->swapchain->handle(),
                                  objects->config.resolution, views->views);
      // The array holds only a pointer to the layer's header, so `layer` has to live until
      // `end_frame` returns.
      const XrCompositionLayerBaseHeader* submitted[] = {layer.header()};
      auto ended = end_frame(fp, session, state->predictedDisplayTime, objects->blend_modes.chosen,
                             submitted);
      ASSERT_TRUE(ended) << error_text(ended.error());
    }
    EXPECT_EQ((*renderer)->submissions(), 3u);

    ASSERT_EQ(runtime.view_count(), 2u);
    const std::array<std::array<int, 4>, 2> expected{{{255, 0, 0, 255}, {128, 128, 128, 255}}};
    for (std::uint32_t view = 0; view < 2; ++view) {
      std::uint32_t width = 0, height = 0;
      // The first call passes no buffer and only gets the size; the second fills a buffer of 96 *
      // 64 * 4 = 24576 bytes.
      ASSERT_EQ(runtime.view_image(view, &width, &height, nullptr), 0);
      ASSERT_EQ(width, 96u);
      ASSERT_EQ(height, 64u);
      std::vector<std::uint8_t> rgba(width * height * 4);
      runtime.view_image(view, &width, &height, rgba.data());
      // Samples the first pixel, one in the middle and the last: 0, 6144 / 2 + 7 = 3079 (row 32,
      // column 7) and 6143.
      for (const std::size_t pixel :
           {std::size_t{0}, std::size_t{width * height / 2 + 7}, std::size_t{width * height - 1}}) {
        for (int c = 0; c < 4; ++c) {
          // The tolerance of 2 steps leaves room for rounding in the sRGB conversion.
          EXPECT_NEAR(rgba[pixel * 4 + c], expected[view][c], 2)
              << "view " << view << " pixel " << pixel << " channel " << c;
        }
      }
    }
    ASSERT_TRUE((*renderer)->finish());
    EXPECT_EQ(xr->graphics.renderer.context->validation_errors(), 0u);

    ASSERT_EQ(fp.request_exit_session(session), XR_SUCCESS);
    // The runtime moves on from STOPPING only at the next frame's wait.
    ASSERT_TRUE(wait_frame(fp, session));
    ASSERT_TRUE(drained_state(xr->instance, XR_SESSION_STATE_STOPPING));
    // A session may be ended only after STOPPING has been reported; EXITING follows from the end.
    ASSERT_EQ(fp.end_session(session), XR_SUCCESS);
    ASSERT_TRUE(drained_state(xr->instance, XR_SESSION_STATE_EXITING));
  }
  EXPECT_EQ(runtime.destroyed("XrSwapchain"), 1u);
  EXPECT_EQ(runtime.destroyed("XrSession"), 1u);
  xr.reset();
  // The comparison is of the whole filtered list, so each call has to appear once and in this
  // order, with the instance destroyed last.
  EXPECT_EQ(runtime.calls_among({"xrRequestExitSession", "xrEndSession", "xrDestroySwapchain",
                                 "xrDestroySession", "xrDestroyInstance"}),
            (std::vector<std::string>{"xrRequestExitSession", "xrEndSession", "xrDestroySwapchain",
                                      "xrDestroySession", "xrDestroyInstance"}));
}

}  // namespace
}  // namespace openxr_binding
