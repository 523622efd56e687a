// Initialisation through the Khronos loader against the test runtime (one instance per process:
// ctest runs each test alone).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "logging_testing/log_capture.h"
#include "openxr_binding/init.h"
#include "test_runtime.h"

namespace openxr_binding {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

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
    auto initialised = init_openxr(tarnxr_request());
    ASSERT_TRUE(initialised) << error_text(initialised.error());
    EXPECT_TRUE(initialised->enabled.extensions.enabled("XR_EXT_hand_tracking"));
    EXPECT_FALSE(initialised->enabled.extensions.enabled("XR_KHR_vulkan_enable2"));
    const auto& context = *initialised->graphics.renderer.context;
    const auto& session = initialised->graphics.session;
    EXPECT_EQ(session.instance, context.instance());
    EXPECT_EQ(session.physical_device, context.physical_device());
    EXPECT_EQ(session.device, context.device());
    EXPECT_EQ(session.queue_family_index, 0u);
    EXPECT_FALSE(context.owns_objects());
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
  request.exts = OxrExtensionSet::of({"XR_FB_space_warp"});
  auto initialised = init_openxr(request);
  ASSERT_TRUE(initialised) << error_text(initialised.error());
  EXPECT_EQ(initialised->enabled.extensions, OxrExtensionSet{});
  EXPECT_THAT(log.texts("openxr_binding"),
              Contains("Extension \"XR_FB_space_warp\" not available in the current OpenXR "
                       "runtime. Disabling extension."));
}

TEST(RuntimeInit, AnEmptyBackendListMeansNoBackend) {
  const auto control = testing::TestRuntime::load();
  ASSERT_EQ(control.set_scenario("{}"), 0);
  auto request = tarnxr_request();
  request.backends = std::vector<GraphicsBackend>{};
  auto initialised = init_openxr(request);
  ASSERT_FALSE(initialised);
  EXPECT_EQ(error_text(initialised.error()), "No compatible backend available");
}

TEST(RuntimeInit, NoHeadsetFailsAtTheSystem) {
  const auto control = testing::TestRuntime::load();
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
  request.app_info.name = std::string("Tarn\0XR", 7);
  auto initialised = init_openxr(request);
  ASSERT_FALSE(initialised);
  EXPECT_EQ(error_debug(initialised.error()), "NulError(4)");
  EXPECT_THAT(control.log(), ::testing::Not(HasSubstr("xrCreateVulkanInstanceKHR")));
}

}  // namespace
}  // namespace openxr_binding
