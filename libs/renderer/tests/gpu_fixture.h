#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "renderer/frame.h"
#include "renderer/gpu_context.h"
#include "renderer/image.h"
#include "renderer/renderer.h"

namespace renderer::testing {

using Rgba = std::array<std::uint8_t, 4>;

// A renderer on lavapipe with the validation layer; every test ends with no validation error.
class GpuTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Renders one frame into a new offscreen target and reads it back; saves it as a PNG in
  // TARN_RENDERER_PNG_DIR when that is set.
  Image draw(std::uint32_t width, std::uint32_t height, const FrameContent& content);

  std::shared_ptr<GpuContext> context;
  std::unique_ptr<Renderer> renderer;
};

// A 16 x 16 target and a quad that fills it under flat_camera(1, 1).
class QuadTest : public GpuTest {
 protected:
  void SetUp() override;
  // A frame of the quad drawn with the material, submitted without waiting.
  void record(const Material& material);
  // The same frame, read back: the pixel at the centre.
  Rgba centre_of_frame(const Material& material);

  std::shared_ptr<RenderTarget> target;
  std::shared_ptr<Mesh> quad;
};

// A camera looking down −z at the plane z = 0 without perspective, x in ±half_width, y in
// ±half_height; depth 1 at z = 1 falling to 0 at z = −1.
Camera flat_camera(float half_width, float half_height);
// A camera at `eye` looking at `target`, y up.
Camera look_at(glm::vec3 eye, glm::vec3 target, float fov_y_degrees, float aspect);
// Where a world point lands in a target of the given size, in pixels from the top-left.
glm::vec2 project(const Camera& camera, glm::vec3 point, std::uint32_t width, std::uint32_t height);

// Pixels of a texture with four coloured quadrants: red top-left, green top-right, blue
// bottom-left, yellow bottom-right.
std::vector<std::byte> quadrant_pixels(std::uint32_t width, std::uint32_t height);
std::vector<std::byte> solid_pixels(std::uint32_t width, std::uint32_t height, Rgba color);

inline constexpr Rgba transparent{0, 0, 0, 0};
inline constexpr Rgba red{255, 0, 0, 255};
inline constexpr Rgba green{0, 255, 0, 255};
inline constexpr Rgba blue{0, 0, 255, 255};
inline constexpr Rgba yellow{255, 255, 0, 255};
inline constexpr Rgba white{255, 255, 255, 255};

// The pixel nearest to `at` (rounded down to the pixel that contains it).
Rgba pixel_at(const Image& image, glm::vec2 at);
// Whether any pixel within `radius` of `at` satisfies `test`.
bool any_near(const Image& image, glm::vec2 at, int radius, bool (*test)(Rgba));

std::string describe(Rgba color);

// An sRGB-encoded byte as the linear value it stands for, 0..255 rounded.
int srgb_byte_to_linear_byte(std::uint8_t encoded);

// An image made outside the renderer, as an OpenXR swapchain image would be, with its memory.
struct OwnImage {
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
};
OwnImage create_own_image(VkPhysicalDevice physical_device, VkDevice device, VkExtent2D extent,
                          std::uint32_t layers, VkImageUsageFlags usage);
void destroy_own_image(VkDevice device, const OwnImage& image);

}  // namespace renderer::testing
