// A submitted view is read back as RGBA from the application's image, whatever its byte order.

#include <vector>

#include "runtime_fixture.h"

namespace oxtr::testing {
namespace {

// Runs each test once per swapchain format listed at the bottom and adds a way to put known pixels
// into an image. The helper works on vk_device_, which is null until create_session() has run.
class Readback : public RuntimeTest, public ::testing::WithParamInterface<VkFormat> {
 protected:
  // Clears the acquired image on the application's queue, as an application renders.
  void clear(VkImage image, VkClearColorValue colour) {
    // queueFamilyIndex stays 0, the family of the single queue create_session() asks for and of
    // the queue fetched below; command buffers from another family's pool could not be submitted
    // there.
    VkCommandPoolCreateInfo pool_info{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    VkCommandPool pool;
    ASSERT_EQ(vkCreateCommandPool(vk_device_, &pool_info, nullptr, &pool), VK_SUCCESS);
    VkCommandBufferAllocateInfo allocate{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    allocate.commandPool = pool;
    allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocate.commandBufferCount = 1;
    VkCommandBuffer cb;
    ASSERT_EQ(vkAllocateCommandBuffers(vk_device_, &allocate, &cb), VK_SUCCESS);
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    vkBeginCommandBuffer(cb, &begin);
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    // Under XR_KHR_vulkan_enable2 an acquired colour image arrives in COLOR_ATTACHMENT_OPTIMAL and
    // has to be back in that layout on release, while the clear here needs TRANSFER_DST_OPTIMAL.
    // So the lambda runs once on each side of the clear.
    auto barrier = [&](VkImageLayout from, VkImageLayout to, VkAccessFlags src, VkAccessFlags dst) {
      VkImageMemoryBarrier b{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
      b.oldLayout = from;
      b.newLayout = to;
      b.srcAccessMask = src;
      b.dstAccessMask = dst;
      b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
      b.image = image;
      b.subresourceRange = range;
      vkCmdPipelineBarrier(cb, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                           VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0, nullptr, 0, nullptr, 1, &b);
    };
    barrier(VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
            VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
    // The clear value is given as R, G, B, A whatever the format, so the test's colour lies in a
    // B8G8R8A8 image as the bytes 153, 102, 51, 255. The readback has to undo that order.
    vkCmdClearColorImage(cb, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &colour, 1, &range);
    barrier(VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
            VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT);
    vkEndCommandBuffer(cb);
    VkQueue queue;
    vkGetDeviceQueue(vk_device_, 0, 0, &queue);
    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &cb;
    ASSERT_EQ(vkQueueSubmit(queue, 1, &submit, VK_NULL_HANDLE), VK_SUCCESS);
    // Destroying the pool frees its command buffer, which must not still be executing. The wait
    // also means the pixels are written before the image is released.
    vkQueueWaitIdle(queue);
    vkDestroyCommandPool(vk_device_, pool, nullptr);
  }
};

TEST_P(Readback, GivesTheClearedColourAsRgba) {
  start();
  run_to_focused();
  // Room for two 16x16 views side by side. vkCmdClearColorImage needs the TRANSFER_DST usage.
  const XrSwapchain swapchain =
      make_swapchain(32, 16, GetParam(),
                     XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT | XR_SWAPCHAIN_USAGE_TRANSFER_DST_BIT);
  std::uint32_t count = 0;
  ASSERT_EQ(xrEnumerateSwapchainImages(swapchain, 0, &count, nullptr), XR_SUCCESS);
  std::vector<XrSwapchainImageVulkan2KHR> images(count, {XR_TYPE_SWAPCHAIN_IMAGE_VULKAN2_KHR});
  ASSERT_EQ(
      xrEnumerateSwapchainImages(swapchain, count, &count,
                                 reinterpret_cast<XrSwapchainImageBaseHeader*>(images.data())),
      XR_SUCCESS);
  EXPECT_EQ(count, 3u);

  XrFrameState frame{XR_TYPE_FRAME_STATE};
  ASSERT_EQ(xrWaitFrame(session_, nullptr, &frame), XR_SUCCESS);
  ASSERT_TRUE(frame.shouldRender);
  ASSERT_EQ(xrBeginFrame(session_, nullptr), XR_SUCCESS);
  std::uint32_t index = 0;
  ASSERT_EQ(xrAcquireSwapchainImage(swapchain, nullptr, &index), XR_SUCCESS);
  XrSwapchainImageWaitInfo wait{XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO};
  wait.timeout = XR_INFINITE_DURATION;
  ASSERT_EQ(xrWaitSwapchainImage(swapchain, &wait), XR_SUCCESS);
  clear(images[index].image, VkClearColorValue{{0.2f, 0.4f, 0.6f, 1.0f}});
  // xrEndFrame shows the image released last, so the release comes before the submission.
  ASSERT_EQ(xrReleaseSwapchainImage(swapchain, nullptr), XR_SUCCESS);

  ProjectionSubmission submission(swapchain, reference_space(XR_REFERENCE_SPACE_TYPE_LOCAL),
                                  frame.predictedDisplayTime,
                                  {{{0, 0}, {16, 16}}, {{16, 0}, {16, 16}}});
  ASSERT_EQ(xrEndFrame(session_, &submission.end), XR_SUCCESS);

  ASSERT_EQ(control_.view_count(), 2u);
  for (std::uint32_t view = 0; view < 2; ++view) {
    std::uint32_t width = 0, height = 0;
    // A null buffer asks for the size alone; the second call then fills 16 * 16 * 4 = 1024 bytes.
    ASSERT_EQ(control_.view_image(view, &width, &height, nullptr), 0);
    ASSERT_EQ(width, 16u);
    ASSERT_EQ(height, 16u);
    std::vector<std::uint8_t> rgba(width * height * 4);
    control_.view_image(view, &width, &height, rgba.data());
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      // UNORM applies no sRGB curve, so 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153. The bytes
      // are widened to int so that a failure prints numbers, not characters.
      ASSERT_EQ((std::vector<int>{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]}),
                (std::vector<int>{51, 102, 153, 255}))
          << "pixel " << i / 4 << " of view " << view;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runtime, Readback,
                         ::testing::Values(VK_FORMAT_R8G8B8A8_UNORM, VK_FORMAT_B8G8R8A8_UNORM),
                         [](const auto& info) {
                           // GoogleTest wants unique suffixes within a suite. A third format would
                           // also be called Bgra here, so adding one means extending this choice.
                           return std::string(info.param == VK_FORMAT_R8G8B8A8_UNORM ? "Rgba"
                                                                                     : "Bgra");
                         });

}  // namespace
}  // namespace oxtr::testing
