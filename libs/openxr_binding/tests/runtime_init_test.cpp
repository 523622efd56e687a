// Initialisation through the Khronos loader against the test runtime (one instance per process:
// ctest runs each test alone).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine_window/offscreen_runner.h"
#include "engine_window/render_frame.h"
#include "logging_testing/log_capture.h"
#include "openxr_binding/error.h"
#include "openxr_binding/init.h"
#include "openxr_binding/init_plugin.h"
#include "test_runtime.h"
#include "xr_core/session_plugin.h"

namespace openxr_binding {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The request that works against the default scenario; the failing tests change one thing in it or
// in the scenario.
OxrInitRequest tarnxr_request() {
  OxrInitRequest request;
  request.app_info = {"TarnXR", {0, 0, 1}};
  request.exts = OxrExtensionSet::of({"XR_EXT_hand_tracking"});
  return request;
}

TEST(RuntimeInit, SharesOneVulkanDeviceWithTheRuntime) {
  const auto control = testing::TestRuntime::load();
  ASSERT_EQ(control.set_scenario("{}"), 0);
  logging::testing::LogCapture log;
  {
    // The block ends the initialised objects' lives before the destroyed instance is counted.
    auto initialised = init_openxr(tarnxr_request());
    ASSERT_TRUE(initialised) << error_text(initialised.error());
    EXPECT_TRUE(initialised->enabled.extensions.enabled("XR_EXT_hand_tracking"));
    // The `xrCreateVulkan...KHR` calls checked below belong to this extension, so it is in use,
    // yet the enabled set doesn't list it.
    EXPECT_FALSE(initialised->enabled.extensions.enabled("XR_KHR_vulkan_enable2"));
    const auto& context = *initialised->graphics.renderer.context;
    const auto& session = initialised->graphics.session;
    // Equal handles show that the session is created on the very Vulkan objects the renderer draws
    // with.
    EXPECT_EQ(session.instance, context.instance());
    EXPECT_EQ(session.physical_device, context.physical_device());
    EXPECT_EQ(session.device, context.device());
    EXPECT_EQ(session.queue_family_index, 0u);
    // The context only borrows its Vulkan handles, so it isn't what destroys them.
    EXPECT_FALSE(context.owns_objects());
    // `ElementsAre` matches the full list, so any extra warning in a plain start would fail here.
    EXPECT_THAT(log.texts("openxr_binding"),
                ElementsAre("Loaded OpenXR runtime: openxr_test_runtime 1.2.3",
                            "Using system: Tarn test HMD"));
    const auto calls = control.log();
    EXPECT_THAT(calls, HasSubstr("xrCreateInstance(application=TarnXR"));
    EXPECT_THAT(calls, HasSubstr("xrCreateVulkanInstanceKHR"));
    EXPECT_THAT(calls, HasSubstr("xrCreateVulkanDeviceKHR"));
  }
  EXPECT_EQ(control.destroyed("XrInstance"), 1u);
}

TEST(RuntimeInit, AMissingExtensionIsWarnedAboutAndLeftOut) {
  const auto control = testing::TestRuntime::load();
  ASSERT_EQ(control.set_scenario("{}"), 0);
  logging::testing::LogCapture log;
  auto request = tarnxr_request();
  // Replaces the whole set, hand tracking included, so once the unavailable name is dropped the
  // enabled set has to be empty.
  request.exts = OxrExtensionSet::of({"XR_FB_space_warp"});
  auto initialised = init_openxr(request);
  ASSERT_TRUE(initialised) << error_text(initialised.error());
  EXPECT_EQ(initialised->enabled.extensions, OxrExtensionSet{});
  EXPECT_THAT(log.texts("openxr_binding"),
              Contains("Extension \"XR_FB_space_warp\" not available in the current OpenXR "
                       "runtime. Disabling extension."));
}

TEST(RuntimeInit, ASystemNameThatFillsItsFieldIsReadToTheFieldsEnd) {
  const auto control = testing::TestRuntime::load();
  // Longer than the field of `XR_MAX_SYSTEM_NAME_SIZE` (256) characters, so the name is cut.
  const std::string name(300, 'n');
  const std::string scenario = R"({"system_name": ")" + name + R"("})";
  ASSERT_EQ(control.set_scenario(scenario.c_str()), 0);
  logging::testing::LogCapture log;
  auto initialised = init_openxr(tarnxr_request());
  ASSERT_TRUE(initialised) << error_text(initialised.error());
  // All 256 characters are expected, which leaves no room for a terminator: the reader has to stop
  // at the field's size instead of looking for a NUL. The whole line is matched, so characters
  // read from beyond the field would fail it.
  EXPECT_THAT(log.texts("openxr_binding"),
              Contains("Using system: " + name.substr(0, XR_MAX_SYSTEM_NAME_SIZE)));
}

TEST(RuntimeInit, AnEmptyBackendListMeansNoBackend) {
  const auto control = testing::TestRuntime::load();
  ASSERT_EQ(control.set_scenario("{}"), 0);
  auto request = tarnxr_request();
  // A list that is set but empty differs from one left alone, which the other tests do and which
  // finds a backend.
  request.backends = std::vector<GraphicsBackend>{};
  auto initialised = init_openxr(request);
  ASSERT_FALSE(initialised);
  EXPECT_EQ(error_text(initialised.error()), "No compatible backend available");
}

TEST(RuntimeInit, NoHeadsetFailsAtTheSystem) {
  const auto control = testing::TestRuntime::load();
  // The instance is still created in this scenario; it is the request for a headset system that
  // fails.
  ASSERT_EQ(control.set_scenario(R"({"hmd_available": false})"), 0);
  auto initialised = init_openxr(tarnxr_request());
  ASSERT_FALSE(initialised);
  EXPECT_EQ(error_text(initialised.error()),
            "OpenXR error: the specified form factor is supported, but the device is currently "
            "not available");
}

TEST(RuntimeInit, ANulInTheApplicationNameFailsBeforeAnyVulkanInstance) {
  const auto control = testing::TestRuntime::load();
  ASSERT_EQ(control.set_scenario("{}"), 0);
  auto request = tarnxr_request();
  // The length is given because a string built from the literal alone would stop at the NUL. The
  // characters are T, a, r, n, NUL, X, R, so the NUL is at index 4, the number the error reports.
  request.app_info.name = std::string("Tarn\0XR", 7);
  auto initialised = init_openxr(request);
  ASSERT_FALSE(initialised);
  EXPECT_EQ(error_debug(initialised.error()), "NulError(4)");
  EXPECT_THAT(control.log(), ::testing::Not(HasSubstr("xrCreateVulkanInstanceKHR")));
}

TEST(RuntimeInit, ARefusedVulkanDeviceFailsTheStartWithTheRuntimesAnswer) {
  const auto control = testing::TestRuntime::load();
  // -2 is the value of `XR_ERROR_RUNTIME_FAILURE`, whose description the error text has to carry.
  ASSERT_EQ(control.set_scenario(R"({"forced_results": [
      {"function": "xrCreateVulkanDeviceKHR", "result": -2}]})"),
            0);
  auto initialised = init_openxr(tarnxr_request());
  ASSERT_FALSE(initialised);
  EXPECT_EQ(error_text(initialised.error()),
            "OpenXR error: " + xr_result_description(XR_ERROR_RUNTIME_FAILURE));
  // The instance call is in the log, so the start got past that step and failed at the device.
  EXPECT_THAT(control.log(), HasSubstr("xrCreateVulkanInstanceKHR"));
}

// An engine whose application brings its own graphics configuration, built against the runtime's
// scenario; the offscreen host then draws with whichever device the binding left for it.
struct ConfiguredEngine {
  // Declared before `app`, so the runtime is loaded first and outlives the application.
  testing::TestRuntime runtime = testing::TestRuntime::load();
  engine::App app;

  ConfiguredEngine(const char* scenario, OxrManualGraphicsConfig config) {
    // The scenario has to be in place before the plugins are added, because OpenXR is initialised
    // while they are. A failure here is non-fatal, since GoogleTest's ASSERT macros can't be used
    // in a constructor.
    EXPECT_EQ(runtime.set_scenario(scenario), 0);
    app.add_plugins(engine::ScenePlugins{engine::Window{}},
                    engine_window::OffscreenRunnerPlugin{{.width = 32, .height = 32}});
    app.add_plugins(xr_core::XrSessionPlugin{true});
    // Inserted before `OxrInitPlugin`, which takes the resource out when it is added: the tests
    // find it gone without having run a frame.
    app.insert_resource(std::move(config));
    app.add_plugins(OxrInitPlugin{.app_info = {"binding tests", {0, 0, 1}}});
  }
  xr_core::XrState::Tag state() { return app.world().resource<xr_core::XrState>().state; }
  // Null when the binding left no device for the host.
  const engine_window::RenderGpuContext* given_context() {
    return app.world().get_resource<engine_window::RenderGpuContext>();
  }
  // One frame drawn on the device the host takes (its own when none is given).
  void draw_a_frame() {
    auto host = engine_window::OffscreenHost::create(app, {.width = 32, .height = 32});
    // A failed ASSERT leaves only this helper; the calling test goes on with its remaining checks.
    ASSERT_TRUE(host) << host.error().message;
    EXPECT_FALSE((*host)->frame().has_value());
  }
};

TEST(RuntimeInit, WithoutOpenXrTheApplicationsConfigurationGivesTheRendererItsOwnDevice) {
  // Declared before the engine because the lines checked below are logged in its constructor.
  logging::testing::LogCapture log;
  ConfiguredEngine xr(R"({"hmd_available": false})", {{}, {"VK_KHR_image_format_list"}});
  EXPECT_EQ(xr.app.world().get_resource<OxrManualGraphicsConfig>(), nullptr);
  EXPECT_EQ(xr.state(), xr_core::XrState::Unavailable);
  const auto* given = xr.given_context();
  ASSERT_NE(given, nullptr);
  // Keeps its own reference to the context, so that the comparison after drawing doesn't depend on
  // the resource being the same one.
  const std::shared_ptr<renderer::GpuContext> fallback = given->context;
  EXPECT_FALSE(fallback->owns_objects());
  EXPECT_NE(fallback->device(), VK_NULL_HANDLE);
  xr.draw_a_frame();
  // The host drew with the context it was given and didn't put another in its place.
  EXPECT_EQ(xr.given_context()->context, fallback);
  // Exactly two lines: the failed OpenXR start is logged, and no failure of the fallback follows
  // it.
  EXPECT_THAT(log.texts("openxr_binding"),
              ElementsAre("Loaded OpenXR runtime: openxr_test_runtime 1.2.3",
                          HasSubstr("Failed to initialize openxr: OpenXR error: ")));
  // With no headset the start fails before the runtime is asked for a Vulkan instance, so the
  // fallback device was made without the runtime.
  EXPECT_THAT(xr.runtime.log(), ::testing::Not(HasSubstr("xrCreateVulkanInstanceKHR")));
}

TEST(RuntimeInit, AFallbackThatFailsIsLoggedAndTheRendererMakesItsDefaultDevice) {
  logging::testing::LogCapture log;
  // The extension doesn't exist, so creating the fallback fails with
  // `VK_ERROR_EXTENSION_NOT_PRESENT` after OpenXR has already failed.
  ConfiguredEngine xr(R"({"hmd_available": false})", {{"VK_TARN_no_such_extension"}, {}});
  EXPECT_EQ(xr.state(), xr_core::XrState::Unavailable);
  // No context is left behind by the failed fallback, and this absence is what makes the host
  // create a device of its own.
  EXPECT_EQ(xr.given_context(), nullptr);
  EXPECT_THAT(log.texts("openxr_binding"),
              ElementsAre("Loaded OpenXR runtime: openxr_test_runtime 1.2.3",
                          HasSubstr("Failed to initialize openxr: "),
                          "Failed to initialize custom fallback graphics: Graphics init error: "
                          "Vulkan error: VK_ERROR_EXTENSION_NOT_PRESENT"));
  // Drawing still has to work after both failures.
  xr.draw_a_frame();
}

TEST(RuntimeInit, WithOpenXrTheConfigurationIsConsumedAndTheRuntimesDeviceUsed) {
  ConfiguredEngine xr("{}", {{}, {"VK_KHR_image_format_list"}});
  EXPECT_EQ(xr.app.world().get_resource<OxrManualGraphicsConfig>(), nullptr);
  EXPECT_EQ(xr.state(), xr_core::XrState::Available);
  ASSERT_NE(xr.given_context(), nullptr);
  // The renderer's device and the one the session will be created with are the same handle, even
  // though the application brought its own configuration.
  EXPECT_EQ(xr.given_context()->context->device(),
            xr.app.world().get_main_thread_resource_mut<SessionGraphicsCreateInfo>()->device);
  EXPECT_THAT(xr.runtime.log(), HasSubstr("xrCreateVulkanDeviceKHR"));
}

}  // namespace
}  // namespace openxr_binding
