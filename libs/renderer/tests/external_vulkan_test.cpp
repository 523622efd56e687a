// Vulkan objects made outside the renderer, as an OpenXR runtime makes them: the renderer draws
// with them and into their images, and leaves their destruction to their owner.

#include <atomic>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>
#include <glm/gtc/matrix_transform.hpp>

#include "gpu_fixture.h"
#include "test_material.h"

namespace renderer::testing {
namespace {

// A raw instance and device with the validation layer, owned by the test like a runtime would.
class ExternalVulkanTest : public ::testing::Test {
 protected:
  // Builds what a runtime would hand over: an instance, its first GPU and a device with one queue.
  // Each ASSERT stops the setup at the first failure, and the handles not yet made stay null for
  // TearDown().
  void SetUp() override {
    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.apiVersion = VK_API_VERSION_1_2;  // what an OpenXR runtime is asked for
    const char* layer = "VK_LAYER_KHRONOS_validation";
    const char* extension = VK_EXT_DEBUG_UTILS_EXTENSION_NAME;
    VkDebugUtilsMessengerCreateInfoEXT messenger_info{
        VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
    messenger_info.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    messenger_info.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                                 VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT;
    messenger_info.pfnUserCallback =
        [](VkDebugUtilsMessageSeverityFlagBitsEXT, VkDebugUtilsMessageTypeFlagsEXT,
           const VkDebugUtilsMessengerCallbackDataEXT* data, void* user) -> VkBool32 {
      spdlog::error("Vulkan validation: {}", data->pMessage);
      // The layer calls back on whichever thread made the Vulkan call, hence the atomic counter.
      static_cast<std::atomic<int>*>(user)->fetch_add(1);
      // VK_FALSE lets the offending call go on, so a test runs to its end and the count is judged
      // in TearDown().
      return VK_FALSE;
    };
    messenger_info.pUserData = &errors;
    VkInstanceCreateInfo info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    // A messenger object cannot see the creation and destruction of its own instance. Chaining the
    // same settings here reports errors from those two calls as well.
    info.pNext = &messenger_info;
    info.pApplicationInfo = &app;
    info.enabledLayerCount = 1;
    info.ppEnabledLayerNames = &layer;
    info.enabledExtensionCount = 1;
    info.ppEnabledExtensionNames = &extension;
    ASSERT_EQ(vkCreateInstance(&info, nullptr, &instance), VK_SUCCESS);
    keep_driver_modules_loaded();
    // The loader does not export extension functions, so they are looked up through the instance.
    auto create_messenger = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(instance, "vkCreateDebugUtilsMessengerEXT"));
    ASSERT_EQ(create_messenger(instance, &messenger_info, nullptr, &messenger), VK_SUCCESS);

    // Room for one device makes Vulkan return the first. VK_INCOMPLETE only says that there are
    // more, while a machine without a GPU sets the count to 0 and fails below.
    std::uint32_t count = 1;
    VkResult listed = vkEnumeratePhysicalDevices(instance, &count, &physical_device);
    ASSERT_TRUE(listed == VK_SUCCESS || listed == VK_INCOMPLETE);
    ASSERT_EQ(count, 1u);
    float priority = 1.0f;
    VkDeviceQueueCreateInfo queue{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    // external() must describe the same family and queue as the device is created with here.
    queue.queueFamilyIndex = 0;
    queue.queueCount = 1;
    queue.pQueuePriorities = &priority;
    // No device extensions are enabled, so the adopted context has neither presentation nor host
    // memory import to offer.
    VkDeviceCreateInfo device_info{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    device_info.queueCreateInfoCount = 1;
    device_info.pQueueCreateInfos = &queue;
    ASSERT_EQ(vkCreateDevice(physical_device, &device_info, nullptr, &device), VK_SUCCESS);
  }

  void TearDown() override {
    // Anything the renderer failed to destroy is reported here by the layer.
    if (device != VK_NULL_HANDLE) vkDestroyDevice(device, nullptr);
    // Destroyed after the device, so that errors from vkDestroyDevice still reach the callback.
    // GoogleTest calls TearDown() even when SetUp() failed, hence the null checks.
    if (messenger != VK_NULL_HANDLE) {
      reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(vkGetInstanceProcAddr(
          instance, "vkDestroyDebugUtilsMessengerEXT"))(instance, messenger, nullptr);
    }
    if (instance != VK_NULL_HANDLE) vkDestroyInstance(instance, nullptr);
    // Read last, so that errors from destroying the instance count too. Every test in this fixture
    // therefore also fails on any validation error it caused.
    EXPECT_EQ(errors.load(), 0) << "the validation layer reported errors";
  }

  // Hands out copies of the handles; the fixture stays their owner and destroys them in
  // TearDown().
  ExternalVulkan external() const { return {instance, physical_device, device, 0, 0, {}}; }

  // The callback holds a pointer to this counter until the instance is gone.
  std::atomic<int> errors{0};
  VkInstance instance = VK_NULL_HANDLE;
  VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
  VkPhysicalDevice physical_device = VK_NULL_HANDLE;
  VkDevice device = VK_NULL_HANDLE;
};

// Takes an adopted device through a whole frame, from mesh to read-back. That the device is left
// alone shows in TearDown(), which destroys it afterwards under the validation layer.
TEST_F(ExternalVulkanTest, AdoptedDeviceDrawsAndIsLeftToItsOwner) {
  auto context = GpuContext::adopt(external());
  ASSERT_TRUE(context) << context.error().message;
  EXPECT_FALSE((*context)->owns_objects());
  EXPECT_FALSE((*context)->supports_presentation());
  EXPECT_FALSE((*context)->imports_host_memory()) << "not enabled on this device";
  // The same handle must come back: the context works on the device it was given and does not make
  // its own.
  EXPECT_EQ((*context)->device(), device);
  auto renderer = Renderer::create(*context);
  ASSERT_TRUE(renderer) << renderer.error().message;
  auto quad = (*renderer)->create_mesh(quad_mesh(1.0f, 1.0f));
  ASSERT_TRUE(quad);
  auto target = (*renderer)->create_offscreen_target(20, 20);
  ASSERT_TRUE(target);
  Camera camera = flat_camera(1.0f, 1.0f);
  MeshDraw draw{*quad, corner_cut_material(nullptr)};
  ASSERT_TRUE((*renderer)->render(**target, {.camera = camera, .meshes = std::span(&draw, 1)}));
  auto image = (*renderer)->read_back(**target);
  ASSERT_TRUE(image);
  // Pixel (10, 10) is the middle of the 20 by 20 target and (1, 1) lies near a corner, so the pair
  // tells a quad with cut corners from a target that is filled or blank throughout.
  EXPECT_EQ(image->pixel(10, 10), white);
  EXPECT_EQ(image->pixel(1, 1), transparent);
}

TEST_F(ExternalVulkanTest, ExternalImageLayerIsARenderTarget) {
  // Like an XR swapchain image: two layers, colour attachment and transfer source.
  OwnImage own =
      create_own_image(physical_device, device, {24, 16}, 2,
                       VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT);
  VkImage image = own.image;
  {
    // The inner scope ends the targets, the renderer and the context before the image is destroyed
    // below, so nothing still refers to it by then.
    auto context = GpuContext::adopt(external());
    ASSERT_TRUE(context);
    auto renderer = Renderer::create(*context);
    ASSERT_TRUE(renderer);
    auto quad = (*renderer)->create_mesh(quad_mesh(1.0f, 2.0f));
    ASSERT_TRUE(quad);
    // Each layer gets its own target over the same image: red for layer 0, blue for layer 1, both
    // on green.
    for (std::uint32_t layer : {0u, 1u}) {
      auto target = (*renderer)->wrap_external_image({image,
                                                      VK_FORMAT_R8G8B8A8_UNORM,
                                                      {24, 16},
                                                      2,
                                                      layer,
                                                      VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL});
      ASSERT_TRUE(target) << target.error().message;
      Camera camera = flat_camera(1.0f, 1.0f);
      MeshDraw draw{*quad,
                    unlit_material(layer == 0 ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 0, 1, 1))};
      ASSERT_TRUE((*renderer)->render(
          **target,
          {.camera = camera, .clear_color = {0, 1, 0, 1}, .meshes = std::span(&draw, 1)}));
      auto pixels = (*renderer)->read_back(**target);
      ASSERT_TRUE(pixels) << pixels.error().message;
      // The centre of the 24 by 16 image shows the quad, while the left edge lies outside it and
      // shows the clear colour.
      EXPECT_EQ(pixels->pixel(12, 8), layer == 0 ? red : blue) << "layer " << layer;
      EXPECT_EQ(pixels->pixel(1, 8), green) << "clear colour of layer " << layer;
    }
    // Layers count from 0, so with 2 layers the valid ones are 0 and 1, and 2 is the first to be
    // refused.
    auto no_layer =
        (*renderer)->wrap_external_image({image, VK_FORMAT_R8G8B8A8_UNORM, {24, 16}, 2, 2});
    ASSERT_FALSE(no_layer);
    EXPECT_EQ(no_layer.error().message, "layer 2 of an image with 2 layers");
    // A description with nothing filled in must be refused as well.
    EXPECT_FALSE((*renderer)->wrap_external_image({}));
  }
  // The image is still ours to destroy.
  destroy_own_image(device, own);
}

// Each case spoils one field of an otherwise valid description. As TearDown() accepts no
// validation errors, adopt() has to refuse them without provoking the layer.
TEST_F(ExternalVulkanTest, IncompleteOrWrongObjectsAreRefused) {
  ExternalVulkan missing = external();
  missing.device = VK_NULL_HANDLE;
  EXPECT_FALSE(GpuContext::adopt(missing));
  ExternalVulkan bad_family = external();
  bad_family.queue_family_index = 99;
  auto refused = GpuContext::adopt(bad_family);
  // Must hold before error() is read, since a result that has a value has no error to read.
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message.find("queue family 99 does not exist"), std::string::npos);
}

}  // namespace
}  // namespace renderer::testing
