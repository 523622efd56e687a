#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "logging_testing/log_capture.h"
#include "openxr_binding/vulkan_graphics.h"

namespace openxr_binding {
namespace {

using ::testing::ElementsAre;

struct RequirementCase {
  XrVersion min;
  XrVersion max;
  bool accepted;
  std::string line;
};

TEST(VulkanRequirements, OnlyTheMinimumAndTheMaximumsMajorCount) {
  const std::vector<RequirementCase> cases{
      {XR_MAKE_VERSION(1, 0, 0), XR_MAKE_VERSION(1, 1, 0), true, ""},
      {XR_MAKE_VERSION(1, 2, 0), XR_MAKE_VERSION(1, 2, 0), true, ""},
      {XR_MAKE_VERSION(1, 3, 0), XR_MAKE_VERSION(1, 3, 5), false,
       "OpenXR runtime requires Vulkan version > 1.3.0, < 2.0.0"},
      {XR_MAKE_VERSION(0, 9, 0), XR_MAKE_VERSION(0, 9, 9), false,
       "OpenXR runtime requires Vulkan version > 0.9.0, < 1.0.0"},
  };
  for (const auto& c : cases) {
    logging::testing::LogCapture log;
    const auto result = check_vulkan_requirements(c.min, c.max);
    EXPECT_EQ(result.has_value(), c.accepted) << c.line;
    if (c.accepted) {
      EXPECT_TRUE(log.texts("openxr_binding").empty());
    } else {
      EXPECT_EQ(error_debug(result.error()), "FailedGraphicsRequirements");
      EXPECT_THAT(log.texts("openxr_binding"), ElementsAre(c.line));
    }
  }
}

std::vector<std::string> texts(const std::vector<const char*>& names) {
  return {names.begin(), names.end()};
}

TEST(VulkanExtensions, OnlyAdjacentRepeatsGo) {
  OxrManualGraphicsConfig config;
  config.device_extensions = {"VK_KHR_image_format_list", "VK_KHR_swapchain"};
  EXPECT_THAT(
      texts(device_extension_list({"VK_EXT_external_memory_host"}, &config)),
      ElementsAre("VK_EXT_external_memory_host", "VK_KHR_swapchain", "VK_KHR_draw_indirect_count",
                  "VK_KHR_timeline_semaphore", "VK_KHR_imageless_framebuffer",
                  "VK_KHR_image_format_list", "VK_KHR_swapchain"));
  EXPECT_THAT(
      texts(device_extension_list({"VK_KHR_swapchain"}, nullptr)),
      ElementsAre("VK_KHR_swapchain", "VK_KHR_draw_indirect_count", "VK_KHR_timeline_semaphore",
                  "VK_KHR_imageless_framebuffer", "VK_KHR_image_format_list"));
}

TEST(FallbackPhysicalDevice, TheBestRankedComesFirstAndTiesKeepTheirOrder) {
  using Types = std::vector<VkPhysicalDeviceType>;
  struct Case {
    Types types;
    std::optional<std::size_t> chosen;
  };
  for (const Case& c : {
           Case{{VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU}, 1},
           Case{{VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU}, 0},
           Case{{VK_PHYSICAL_DEVICE_TYPE_CPU, VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU,
                 VK_PHYSICAL_DEVICE_TYPE_OTHER},
                2},
           Case{{static_cast<VkPhysicalDeviceType>(42), VK_PHYSICAL_DEVICE_TYPE_CPU}, 1},
           Case{{VK_PHYSICAL_DEVICE_TYPE_CPU}, 0},
           Case{{}, std::nullopt},
       }) {
    EXPECT_EQ(preferred_physical_device(c.types), c.chosen) << ::testing::PrintToString(c.types);
  }
  EXPECT_EQ(physical_device_rank(static_cast<VkPhysicalDeviceType>(42)), 6);
}

}  // namespace
}  // namespace openxr_binding
