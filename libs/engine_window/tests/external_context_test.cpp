// A Vulkan instance and device made outside the engine from the renderer's published
// requirements, as an OpenXR runtime makes them, handed to the hosts through RenderGpuContext.

#include <gtest/gtest.h>

#include "engine_window/render_plugin.h"
#include "engine_window/render_status.h"
#include "scene_support.h"

namespace engine_window::testing {
namespace {

constexpr std::uint32_t kWidth = 160;
constexpr std::uint32_t kHeight = 120;

// The instance and device, owned by the test as a runtime would own them.
class RuntimeVulkan {
 public:
  // Fatal ASSERT macros cannot be used in a constructor, so a failed step is only recorded and
  // `device` stays null; the test body checks it before going on.
  RuntimeVulkan() {
    auto instance_needs = renderer::InstanceRequirements::for_options({.validation = true});
    EXPECT_TRUE(instance_needs) << instance_needs.error().message;
    if (!instance_needs) return;
    EXPECT_TRUE(instance_needs->debug_utils());
    EXPECT_EQ(vkCreateInstance(&instance_needs->create_info(), nullptr, &instance), VK_SUCCESS);
    renderer::keep_driver_modules_loaded();
    // Room for one device only: where several are present the call fills in the first and returns
    // VK_INCOMPLETE, which is as good as VK_SUCCESS here.
    std::uint32_t count = 1;
    const VkResult listed = vkEnumeratePhysicalDevices(instance, &count, &physical_device);
    EXPECT_TRUE(listed == VK_SUCCESS || listed == VK_INCOMPLETE);
    renderer::DeviceRequirements device_needs(false);
    family = renderer::DeviceRequirements::queue_family(physical_device).value_or(0);
    EXPECT_EQ(vkCreateDevice(physical_device, &device_needs.create_info(family), nullptr, &device),
              VK_SUCCESS);
  }
  // Vulkan wants an instance's children destroyed before it, so the device goes first. Whatever
  // was made from the device must be gone by then.
  ~RuntimeVulkan() {
    if (device != VK_NULL_HANDLE) vkDestroyDevice(device, nullptr);
    if (instance != VK_NULL_HANDLE) vkDestroyInstance(instance, nullptr);
  }
  RuntimeVulkan(const RuntimeVulkan&) = delete;
  RuntimeVulkan& operator=(const RuntimeVulkan&) = delete;

  // Only lends the handles: this object still destroys them, so it has to outlive every context
  // adopted from them.
  renderer::ExternalVulkan external() const {
    return {instance, physical_device, device, family, 0, {}, true};
  }

  VkInstance instance = VK_NULL_HANDLE;
  VkPhysicalDevice physical_device = VK_NULL_HANDLE;
  VkDevice device = VK_NULL_HANDLE;
  std::uint32_t family = 0;
};

TEST(ExternalGpuContext, TheOffscreenHostDrawsOnARuntimesDeviceAndCountsItsValidationErrors) {
  // Declared first and so destroyed last, after the adopted context, the app and the host that use
  // its device.
  RuntimeVulkan runtime;
  ASSERT_NE(runtime.device, VK_NULL_HANDLE);
  auto adopted = renderer::GpuContext::adopt(runtime.external());
  ASSERT_TRUE(adopted) << adopted.error().message;
  {
    engine::App app;
    build_scene(app, kWidth, kHeight);
    app.add_plugins(OffscreenRunnerPlugin{{.width = kWidth, .height = kHeight}});
    // In the world before the host is created, so that the host can find the runtime's device when
    // it sets up its renderer.
    app.insert_resource(RenderGpuContext{*adopted});
    spawn_panel(app, app.world().resource_mut<engine::Assets<engine::Image>>().add(
                         solid_image(8, 8, kGreen)));
    auto host = OffscreenHost::create(app, {.width = kWidth, .height = kHeight});
    ASSERT_TRUE(host) << host.error().message;
    for (int i = 0; i < 3; ++i)
      ASSERT_FALSE((*host)->frame().has_value());
    auto image = (*host)->read_back();
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_TRUE(near_color(*image, {kWidth / 2.0f, kHeight / 2.0f}, kGreen));
    // The status lives in the app's world and is still readable without the host. The context's
    // own count, checked after this block, then covers the teardown as well.
    host->reset();
    const RenderStatus& status = app.world().resource<RenderStatus>();
    EXPECT_EQ(status.frames_drawn, 3u);
    EXPECT_EQ(status.validation_errors, 0u);
  }
  EXPECT_EQ((*adopted)->validation_errors(), 0u);

  // A misuse on the runtime's device reaches the renderer's own messenger.
  VkSemaphoreCreateInfo reserved_flags{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
  // Semaphore flags are reserved and must be 0. The count was 0 just above, so an error counted
  // now comes from this call.
  reserved_flags.flags = 1;
  VkSemaphore semaphore = VK_NULL_HANDLE;
  vkCreateSemaphore(runtime.device, &reserved_flags, nullptr, &semaphore);
  // The driver may create the semaphore in spite of the error, and a device must not be destroyed
  // while it still has one.
  if (semaphore != VK_NULL_HANDLE) vkDestroySemaphore(runtime.device, semaphore, nullptr);
  EXPECT_GE((*adopted)->validation_errors(), 1u);
  adopted->reset();
}

}  // namespace
}  // namespace engine_window::testing
