// The binding's plugins in an engine drawing offscreen, through the loader against the test
// runtime: the session starts by itself, both eyes see the scene where the runtime's views put
// it, and an application exit ends the session before the engine.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <glm/matrix.hpp>

#include <optional>
#include <ostream>
#include <string>

#include "engine_window/render_plugin.h"
#include "logging_testing/log_capture.h"
#include "openxr_binding/error.h"
#include "openxr_binding/events_plugin.h"
#include "openxr_binding/init_plugin.h"
#include "openxr_binding/reference_space.h"
#include "openxr_binding/render_plugin.h"
#include "xr_core/camera.h"
#include "xr_engine.h"

namespace openxr_binding {
namespace {

using ::testing::Contains;
using xr_core::XrState;

using testing::kHeight;
using testing::kWidth;
using testing::XrEngine;
// Both panels lie at the same height and depth, one on each side of the middle, so that each can
// be sampled without the other covering it.
constexpr glm::vec3 kRedCentre{-0.6f, 1.6f, -5.0f};
constexpr glm::vec3 kGreyCentre{0.6f, 1.6f, -5.0f};

// Where a point of the scene lands in a view's image.
glm::vec2 in_view(const XrView& view, glm::vec3 point) {
  // Rebuilds the view's pose from the runtime's numbers. Its inverse takes a scene point into the
  // eye's space, and the projection then takes it to clip space.
  engine::Transform pose;
  pose.rotation = to_unit_quat(view.pose.orientation);
  pose.translation = {view.pose.position.x, view.pose.position.y, view.pose.position.z};
  const glm::mat4 projection = xr_core::calculate_projection(
      0.1f, view.fov.angleLeft, view.fov.angleRight, view.fov.angleDown, view.fov.angleUp);
  const glm::vec4 clip = projection * glm::inverse(pose.compute_matrix()) * glm::vec4(point, 1);
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // Maps the range -1 to 1 onto pixels and flips y, because image rows count downwards. In a 96x64
  // image the centre (0, 0) gives (48, 32), and y = 1 gives row 0.
  return {(ndc.x + 1) / 2 * kWidth, (1 - ndc.y) / 2 * kHeight};
}

std::array<int, 4> pixel(const std::vector<std::uint8_t>& rgba, glm::vec2 at) {
  // The fractions are cut off and rows are stored from the top: (10.7, 2.3) in an image 96 wide is
  // pixel 2 * 96 + 10 = 202, whose bytes start at 808. There is no range check, so the point must
  // lie inside the image.
  const std::size_t i = (static_cast<std::size_t>(at.y) * kWidth + static_cast<std::size_t>(at.x));
  return {rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]};
}

::testing::AssertionResult near(std::array<int, 4> seen, std::array<int, 4> expected) {
  for (int c = 0; c < 4; ++c) {
    // Each channel, alpha included, may differ by 2 steps, which leaves room for rounding in
    // colour conversion.
    if (std::abs(seen[c] - expected[c]) > 2) {
      return ::testing::AssertionFailure()
             << "(" << seen[0] << ", " << seen[1] << ", " << seen[2] << ", " << seen[3] << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Runs the whole life of a session: it starts, renders both eyes, and ends on an application exit.
// The pixels are read while the session lives, and the order of the teardown is read from the
// runtime afterwards.
TEST(RuntimeEngine, ShowsTheSceneInBothEyesAndEndsTheSessionBeforeTheEngine) {
  logging::testing::LogCapture log;
  // Held in an optional so that the engine can be destroyed inside the test, before the runtime's
  // calls are compared.
  std::optional<XrEngine> xr(std::in_place,
                             R"({"view_width": 96, "view_height": 64, "pace_hz": 0})");
  xr->spawn_panel(kRedCentre, engine::Color::srgba(1, 0, 0));
  // The mid grey shows an error in the sRGB handling that the red panel cannot, since 0 and 255
  // stay the same under the conversion.
  xr->spawn_panel(kGreyCentre, engine::Color::srgba(128 / 255.0f, 128 / 255.0f, 128 / 255.0f));
  ASSERT_TRUE(xr->frames_until([&] { return xr->runtime.frames_rendered() >= 5; }));
  const auto lines = log.texts("openxr_binding");
  EXPECT_THAT(lines, Contains("Loaded OpenXR runtime: openxr_test_runtime 1.2.3"));
  EXPECT_THAT(lines, Contains("entered XR state FOCUSED"));
  // One line for each eye's camera.
  EXPECT_EQ(std::ranges::count(lines, "XrCamera resolution: 96x64"), 2);
  EXPECT_EQ(xr->app.world().resource<OxrEnvironmentBlendModes>().chosen,
            XR_ENVIRONMENT_BLEND_MODE_OPAQUE);
  // Equal counts show that no waited frame was left without its end.
  EXPECT_EQ(xr->runtime.call_count("xrWaitFrame"), xr->runtime.call_count("xrEndFrame"));

  const auto& views = xr->app.world().resource<OxrViews>().views;
  ASSERT_EQ(views.size(), 2u);
  ASSERT_EQ(xr->runtime.view_count(), 2u);
  std::array<float, 2> red_x{};
  for (std::uint32_t eye = 0; eye < 2; ++eye) {
    std::uint32_t width = 0, height = 0;
    // With a null buffer the call gives the size alone. The second call below fills a buffer of
    // that size.
    ASSERT_EQ(xr->runtime.view_image(eye, &width, &height, nullptr), 0);
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    std::vector<std::uint8_t> rgba(width * height * 4);
    xr->runtime.view_image(eye, &width, &height, rgba.data());
    const glm::vec2 red = in_view(views[eye], kRedCentre);
    // Kept for each eye so that the two images can be compared after the loop.
    red_x[eye] = red.x;
    EXPECT_TRUE(near(pixel(rgba, red), {255, 0, 0, 255})) << "eye " << eye;
    EXPECT_TRUE(near(pixel(rgba, in_view(views[eye], kGreyCentre)), {128, 128, 128, 255}))
        << "eye " << eye;
    // The corners lie outside both panels, so they show the clear colour: black with zero alpha.
    EXPECT_TRUE(near(pixel(rgba, {0, 0}), {0, 0, 0, 0})) << "eye " << eye;
    EXPECT_TRUE(near(pixel(rgba, {kWidth - 1, kHeight - 1}), {0, 0, 0, 0})) << "eye " << eye;
  }
  // The left eye sits to the left of the right one, so the same point appears further right in its
  // image. Swapped or identical views would fail here.
  EXPECT_GT(red_x[0], red_x[1]) << "the left eye sees the panel further right";

  EXPECT_EQ(
      xr->app.world().resource<engine_window::RenderGpuContext>().context->validation_errors(), 0u);

  // The exit message must not stop the engine at once: the frames that follow are needed to end
  // and destroy the session.
  xr->app.world().write_message(engine::AppExit::success());
  ASSERT_TRUE(xr->frames_until([&] {
    return xr->app.world().resource<XrState>() == XrState{XrState::Available} &&
           xr->runtime.destroyed("XrSession") == 1;
  }));
  // Destroys the engine, after which the instance's destruction should be the last of the calls
  // compared below.
  xr.reset();
  // The engine's own runtime object is gone, so the runtime is loaded again to read its call
  // record. The single swapchain entry also shows that both eyes share one swapchain.
  EXPECT_EQ(testing::TestRuntime::load().calls_among({"xrRequestExitSession", "xrEndSession",
                                                      "xrDestroySwapchain", "xrDestroySession",
                                                      "xrDestroyInstance"}),
            (std::vector<std::string>{"xrRequestExitSession", "xrEndSession", "xrDestroySwapchain",
                                      "xrDestroySession", "xrDestroyInstance"}));
}

TEST(RuntimeEngine, PacedViewsGiveTheirSwapchainAndOneEndPerWait) {
  // A pace of 20 Hz gives a period of 1 s / 20 = 50,000,000 ns, the bound used below. The blend
  // modes 1 and 2 are opaque and additive.
  XrEngine xr(R"({"view_width": 320, "view_height": 240, "pace_hz": 20, "blend_modes": [1, 2]})");
  const auto states = frame_states(xr, 12);
  EXPECT_EQ(xr.app.world().resource<OxrCurrentSessionConfig>().resolution, (Resolution{320, 240}));
  // Additive wins although opaque is offered first, so the choice does not follow the runtime's
  // order.
  EXPECT_EQ(xr.app.world().resource<OxrEnvironmentBlendModes>().chosen,
            XR_ENVIRONMENT_BLEND_MODE_ADDITIVE)
      << "alpha blend is not offered";
  EXPECT_EQ(xr.runtime.call_count("xrWaitFrame"), xr.runtime.call_count("xrEndFrame"));
  // Ensures that the loop below has pairs to compare.
  ASSERT_GE(states.size(), 5u);
  for (std::size_t i = 1; i < states.size(); ++i) {
    // Two equal times mean that the same frame state was seen twice. Their difference of 0 would
    // fail the check on the period, so the pair is passed over.
    if (states[i].predicted_display_time == states[i - 1].predicted_display_time) continue;
    // Paced: never sooner than a period after the frame before.
    EXPECT_GE(states[i].predicted_display_time - states[i - 1].predicted_display_time, 50'000'000)
        << "frame " << i;
    EXPECT_EQ(states[i].predicted_display_period, 50'000'000);
  }
}

TEST(RuntimeEngine, FramesNotToBeRenderedEndWithoutLayersOrImages) {
  // The scenario lets three frames be rendered; from then on the runtime asks for frames without
  // rendering.
  XrEngine xr(R"({"view_width": 64, "view_height": 48, "render_frames": 3})");
  const auto states = frame_states(xr, 30);
  ASSERT_FALSE(states.empty());
  EXPECT_FALSE(states.back().should_render);
  // Counted once rendering has stopped, so that the next five frames can be judged on their own.
  const std::uint64_t acquired = xr.runtime.call_count("xrAcquireSwapchainImage");
  const std::uint64_t ended = xr.runtime.call_count("xrEndFrame");
  frame_states(xr, 5);
  EXPECT_EQ(xr.runtime.call_count("xrAcquireSwapchainImage"), acquired) << "no image acquired";
  // A frame that is not rendered must still be ended: five more frames, five more ends, and no
  // image acquired.
  EXPECT_EQ(xr.runtime.call_count("xrEndFrame"), ended + 5);
  EXPECT_LE(xr.runtime.frames_rendered(), 3u);
  const std::string log = xr.runtime.log();
  // Checked first because a failed search gives npos, the largest value, which would make the
  // comparison below hold for the wrong reason.
  EXPECT_NE(log.rfind("views=0"), std::string::npos);
  EXPECT_GT(log.rfind("views=0"), log.rfind("views=2")) << "the last frames have no layer";
  for (auto [camera, xr_camera] :
       xr.app.world().query<const engine::Camera&, const xr_core::XrCamera&>()) {
    // Inactive cameras keep the engine from drawing views that nobody will show.
    EXPECT_FALSE(camera.is_active) << "eye " << xr_camera.view_index;
  }
}

TEST(RuntimeEngine, AFailedFrameEndIsLoggedAndTheLoopGoesOn) {
  logging::testing::LogCapture log;
  // Only the fifth call of xrEndFrame is made to fail; the calls before and after it answer as
  // usual.
  XrEngine xr(R"({"view_width": 64, "view_height": 48,
                  "forced_results": [{"function": "xrEndFrame", "nth": 5, "result": -1}]})");
  // Reaching ten calls proves that the loop went on after the failed fifth.
  ASSERT_TRUE(xr.frames_until([&] { return xr.runtime.call_count("xrEndFrame") >= 10; }));
  const auto lines = log.texts("openxr_binding");
  EXPECT_EQ(std::ranges::count_if(lines,
                                  [](const std::string& line) {
                                    return line.starts_with("Failed to end frame stream: ");
                                  }),
            1);
  EXPECT_GE(xr.runtime.frames_rendered(), 5u);
}

// One case of the parameterised test: the runtime function that reports the lost session, and the
// warning expected for it.
struct LostCall {
  const char* function;
  const char* line;  // the warning's start
  // GoogleTest finds this function by the argument's type and prints the name instead of the raw
  // bytes of the struct.
  friend void PrintTo(const LostCall& call, std::ostream* out) { *out << call.function; }
};

class SessionLostInTheFrameLoop : public ::testing::TestWithParam<LostCall> {};

// Each case makes one call of the frame loop answer once with a lost session. The loop must log it
// once and keep rendering, since the forced result does not change the runtime's session state.
TEST_P(SessionLostInTheFrameLoop, IsWarnedAboutAndTheLoopGoesOn) {
  const LostCall& call = GetParam();
  logging::testing::LogCapture log;
  // Doubled braces are literal ones for fmt, which leaves two places to fill: the function's name
  // and the error's number.
  const std::string scenario = fmt::format(
      R"({{"view_width": 64, "view_height": 48,
          "forced_results": [{{"function": "{}", "nth": 5, "result": {}}}]}})",
      call.function, static_cast<int>(XR_ERROR_SESSION_LOST));
  XrEngine xr(scenario.c_str());
  ASSERT_TRUE(xr.frames_until([&] { return xr.runtime.call_count("xrEndFrame") >= 10; }));
  const std::string warning =
      fmt::format("{}: {}", call.line, xr_result_description(XR_ERROR_SESSION_LOST));
  const auto lines = log.texts("openxr_binding");
  // Exactly one warning: the failure is not repeated in later frames, nor reported a second time
  // further down the same frame.
  EXPECT_EQ(std::ranges::count(lines, warning), 1);
  // A frame that failed must not lead to a failed view location as well.
  EXPECT_THAT(lines, ::testing::Not(Contains(::testing::StartsWith("failed to locate views"))));
  EXPECT_GE(xr.runtime.frames_rendered(), 5u);
}

// The function's name becomes part of the test's name, which works because it consists of letters
// only.
INSTANTIATE_TEST_SUITE_P(Calls, SessionLostInTheFrameLoop,
                         ::testing::Values(LostCall{"xrWaitFrame", "Failed to wait frame"},
                                           LostCall{"xrBeginFrame", "Failed to begin frame"},
                                           LostCall{"xrAcquireSwapchainImage",
                                                    "Failed to acquire image"}),
                         [](const auto& info) { return std::string(info.param.function); });

TEST(RuntimeEngine, AnImageIndexPastTheSwapchainIsGivenBackAndTheFrameHasNoLayers) {
  logging::testing::LogCapture log;
  // The swapchain has three images with the indices 0 to 2, so an offset of 3 turns the first
  // index, 0, into 3, one past the end.
  XrEngine xr(R"({"view_width": 64, "view_height": 48, "acquire_index_offset": 3})");
  ASSERT_TRUE(
      xr.frames_until([&] { return xr.runtime.call_count("xrAcquireSwapchainImage") >= 4; }));
  const std::uint64_t acquired = xr.runtime.call_count("xrAcquireSwapchainImage");
  // The index cannot be used, but the image still counts as acquired. Without the release the
  // runtime's images would run out.
  EXPECT_EQ(xr.runtime.call_count("xrReleaseSwapchainImage"), acquired);
  // Frames go on being ended, but without layers, so none of them counts as rendered.
  EXPECT_EQ(xr.runtime.frames_rendered(), 0u);
  EXPECT_EQ(xr.runtime.log().find("views=2"), std::string::npos) << "no frame has a layer";
  EXPECT_THAT(log.texts("openxr_binding"),
              Contains("The runtime gave image 3 of a swapchain of 3; the frame has no layers"));
}

// One answer pattern for the image list. Without a failure the session is expected to start and
// render; otherwise the text is the error it must end with.
struct FaultySwapchain {
  const char* name;
  std::string scenario;
  std::optional<std::string> failure;  // the session's, or none when it runs
  friend void PrintTo(const FaultySwapchain& fault, std::ostream* out) { *out << fault.name; }
};

// The runtime's answers to the image list "xrEnumerateSwapchainImages" (a count, then a fill):
// `fills` fills refused as too small, from the first.
std::string refused_fills(int fills) {
  // Each attempt makes two calls, the count and the fill, so fill number n is call 2n: the first
  // is call 2 and the eighth call 16. The counts in between stay unforced and succeed.
  std::string forced;
  for (int fill = 1; fill <= fills; ++fill) {
    forced +=
        fmt::format(R"({}{{"function": "xrEnumerateSwapchainImages", "nth": {}, "result": {}}})",
                    fill == 1 ? "" : ", ", fill * 2, static_cast<int>(XR_ERROR_SIZE_INSUFFICIENT));
  }
  return fmt::format(R"({{"view_width": 64, "view_height": 48, "forced_results": [{}]}})", forced);
}

class FaultySwapchainImages : public ::testing::TestWithParam<FaultySwapchain> {};

// Covers both outcomes of one set of cases: a list that is obtained in the end, and one that makes
// the session's creation fail.
TEST_P(FaultySwapchainImages, FailTheSessionOrAreAskedForAgain) {
  const FaultySwapchain& fault = GetParam();
  logging::testing::LogCapture log;
  XrEngine xr(fault.scenario.c_str());
  // A session that recovered is proved by rendered frames, and the failure checks below do not
  // apply to it.
  if (!fault.failure) {
    ASSERT_TRUE(xr.frames_until([&] { return xr.runtime.frames_rendered() >= 2; }));
    return;
  }
  const std::string line = "Failed to initialize XrSession: " + *fault.failure;
  // Waits for the line to appear once, as the creation is attempted some frames into the run.
  ASSERT_TRUE(
      xr.frames_until([&] { return std::ranges::count(log.texts("openxr_binding"), line) == 1; }));
  EXPECT_EQ(xr.runtime.call_count("xrBeginSession"), 0u);
  // The swapchain already existed when its images could not be listed, so the failure path has to
  // destroy it along with the session.
  EXPECT_EQ(xr.runtime.destroyed("XrSwapchain"), 1u);
  EXPECT_EQ(xr.runtime.destroyed("XrSession"), 1u);
}

// The last two cases mark the limit on retries: after eight refused fills the ninth still
// succeeds, while nine refusals give the error to the caller. An empty list is an error of its own
// and not an empty swapchain.
INSTANTIATE_TEST_SUITE_P(
    Answers, FaultySwapchainImages,
    ::testing::Values(
        FaultySwapchain{"NoImages", R"({"view_width": 64, "view_height": 48,
                                        "swapchain_images_listed": 0})",
                        error_text(OxrError{oxr_error::OpenXrError{XR_ERROR_RUNTIME_FAILURE}})},
        FaultySwapchain{"EightFillsTooSmall", refused_fills(8), std::nullopt},
        FaultySwapchain{"NineFillsTooSmall", refused_fills(9),
                        error_text(OxrError{oxr_error::OpenXrError{XR_ERROR_SIZE_INSUFFICIENT}})}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace openxr_binding
