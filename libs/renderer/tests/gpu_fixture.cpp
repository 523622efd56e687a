/*
 * Gives each test a validated context and a renderer, plus the helpers that predict where a colour
 * should land and read it back. Setup runs from context to renderer to the quad's target and mesh,
 * and teardown takes the renderer down before it asks the context for its error count. A material
 * passed to the quad fixture becomes one draw, one frame and one pixel. The cameras, the
 * projection and the pixel lookup must agree on one pixel convention, because the tests compare
 * their results directly.
 */
#include "gpu_fixture.h"

#include <cmath>
#include <cstdlib>

#include <fmt/core.h>
#include <glm/gtc/matrix_transform.hpp>

namespace renderer::testing {

void GpuTest::SetUp() {
  auto made = GpuContext::create({.validation = true});
  ASSERT_TRUE(made) << made.error().message;
  context = *made;
  auto made_renderer = Renderer::create(context);
  ASSERT_TRUE(made_renderer) << made_renderer.error().message;
  renderer = std::move(*made_renderer);
}

void GpuTest::TearDown() {
  // Destroyed before the count is read, so that errors raised while the renderer shuts down are
  // included.
  renderer.reset();
  // GoogleTest runs TearDown even after a fatal failure in SetUp, so the context can still be null
  // here.
  if (context) {
    EXPECT_EQ(context->validation_errors(), 0u) << "the validation layer reported errors";
  }
}

void QuadTest::SetUp() {
  GpuTest::SetUp();
  auto made_target = renderer->create_offscreen_target(16, 16);
  ASSERT_TRUE(made_target);
  target = *made_target;
  auto made_quad = renderer->create_mesh(quad_mesh(2.0f, 2.0f));
  ASSERT_TRUE(made_quad);
  quad = *made_quad;
}

void QuadTest::record(const Material& material) {
  // The frame borrows this draw through a span, so it has to stay alive until render returns.
  MeshDraw draw{quad, material};
  ASSERT_TRUE(renderer->render(*target,
                               {.camera = flat_camera(1.0f, 1.0f), .meshes = std::span(&draw, 1)}));
}

Rgba QuadTest::centre_of_frame(const Material& material) {
  record(material);
  auto image = renderer->read_back(*target);
  EXPECT_TRUE(image);
  // A failed read yields transparent, so a test expecting an opaque colour fails on its comparison
  // too.
  return image ? image->pixel(8, 8) : transparent;
}

// Checks with EXPECT because ASSERT needs a function returning void; without a target or a
// read-back the caller gets an empty Image.
Image GpuTest::draw(std::uint32_t width, std::uint32_t height, const FrameContent& content) {
  auto target = renderer->create_offscreen_target(width, height);
  EXPECT_TRUE(target) << target.error().message;
  if (!target) return {};
  auto drawn = renderer->render(**target, content);
  EXPECT_TRUE(drawn) << drawn.error().message;
  auto image = renderer->read_back(**target);
  EXPECT_TRUE(image) << image.error().message;
  if (!image) return {};
  // Slashes from parameterised test names become underscores so that they name no subfolder. With
  // the folder "/tmp/out", index 8 is the separator and stays; only later slashes change. A failed
  // write is ignored and does not fail the test.
  if (const char* folder = std::getenv("TARN_RENDERER_PNG_DIR")) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto name = fmt::format("{}/{}.{}.png", folder, info->test_suite_name(), info->name());
    for (char& c : name) {
      if (c == '/' && &c > name.data() + std::string_view(folder).size()) c = '_';
    }
    (void)write_png(*image, name);
  }
  return *image;
}

int srgb_byte_to_linear_byte(std::uint8_t encoded) {
  const double value = encoded / 255.0;
  // Bytes up to 10 take the straight segment (10 gives 1), the rest the power curve: 128 is 0.502,
  // decodes to 0.216 and returns 55.
  const double linear = value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  return static_cast<int>(std::lround(linear * 255.0));
}

Camera flat_camera(float half_width, float half_height) {
  glm::mat4 projection =
      glm::ortho(-half_width, half_width, -half_height, half_height, -1.0f, 1.0f);
  // Replaces the depth terms of glm::ortho so that depth is 0.5 z + 0.5: z = 1 gives 1, z = 0
  // gives 0.5, z = −1 gives 0. Greater depth is nearer.
  projection[2][2] = 0.5f;
  projection[3][2] = 0.5f;
  return {glm::mat4(1.0f), projection};
}

// The up vector is fixed, so the view direction must not be vertical and `eye` must differ from
// `target`.
Camera look_at(glm::vec3 eye, glm::vec3 target, float fov_y_degrees, float aspect) {
  return {glm::lookAt(eye, target, glm::vec3(0.0f, 1.0f, 0.0f)),
          reversed_perspective(glm::radians(fov_y_degrees), aspect, 0.1f)};
}

glm::vec2 project(const Camera& camera, glm::vec3 point, std::uint32_t width,
                  std::uint32_t height) {
  glm::vec4 clip = vulkan_clip_from_world(camera) * glm::vec4(point, 1.0f);
  glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // Maps −1..1 to 0..size without flipping y, so −1 is the top row. In a 160 x 120 target the
  // middle is (80, 60). The result is not clamped and may lie outside the image.
  return {(ndc.x + 1.0f) * 0.5f * float(width), (ndc.y + 1.0f) * 0.5f * float(height)};
}

std::vector<std::byte> quadrant_pixels(std::uint32_t width, std::uint32_t height) {
  std::vector<std::byte> pixels(std::size_t{width} * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // With an odd size the middle column and row go to the right and bottom: width 5 splits into
      // 2 and 3.
      bool right = x >= width / 2;
      bool bottom = y >= height / 2;
      Rgba color = bottom ? (right ? yellow : blue) : (right ? green : red);
      for (int c = 0; c < 4; ++c) {
        pixels[(std::size_t{y} * width + x) * 4 + c] = std::byte{color[c]};
      }
    }
  }
  return pixels;
}

std::vector<std::byte> solid_pixels(std::uint32_t width, std::uint32_t height, Rgba color) {
  std::vector<std::byte> pixels(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = std::byte{color[i % 4]};
  return pixels;
}

Rgba pixel_at(const Image& image, glm::vec2 at) {
  // Clamped while still a float, since casting a negative float to unsigned is undefined. A point
  // off the image reads the border pixel; the image must not be empty.
  auto x = static_cast<std::uint32_t>(std::clamp(std::floor(at.x), 0.0f, float(image.width - 1)));
  auto y = static_cast<std::uint32_t>(std::clamp(std::floor(at.y), 0.0f, float(image.height - 1)));
  return image.pixel(x, y);
}

// Searches a square, so radius 1 tests nine pixels; past the border they repeat edge pixels.
// `test` is a plain function pointer, which a lambda fits only without captures.
bool any_near(const Image& image, glm::vec2 at, int radius, bool (*test)(Rgba)) {
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      if (test(pixel_at(image, at + glm::vec2(dx, dy)))) return true;
    }
  }
  return false;
}

std::string describe(Rgba color) {
  return fmt::format("({}, {}, {}, {})", color[0], color[1], color[2], color[3]);
}

OwnImage create_own_image(VkPhysicalDevice physical_device, VkDevice device, VkExtent2D extent,
                          std::uint32_t layers, VkImageUsageFlags usage) {
  VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
  info.imageType = VK_IMAGE_TYPE_2D;
  info.format = VK_FORMAT_R8G8B8A8_UNORM;
  info.extent = {extent.width, extent.height, 1};
  info.mipLevels = 1;
  info.arrayLayers = layers;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.tiling = VK_IMAGE_TILING_OPTIMAL;
  info.usage = usage;
  OwnImage own;
  EXPECT_EQ(vkCreateImage(device, &info, nullptr, &own.image), VK_SUCCESS);
  VkMemoryRequirements needs;
  vkGetImageMemoryRequirements(device, own.image, &needs);
  VkPhysicalDeviceMemoryProperties properties;
  vkGetPhysicalDeviceMemoryProperties(physical_device, &properties);
  // Takes the first memory type the image allows: bits 1010 give type 1. Property flags are not
  // looked at.
  std::uint32_t type = 0;
  while (type < properties.memoryTypeCount && !(needs.memoryTypeBits & (1u << type)))
    ++type;
  VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
  allocate.allocationSize = needs.size;
  allocate.memoryTypeIndex = type;
  EXPECT_EQ(vkAllocateMemory(device, &allocate, nullptr, &own.memory), VK_SUCCESS);
  EXPECT_EQ(vkBindImageMemory(device, own.image, own.memory, 0), VK_SUCCESS);
  return own;
}

// The image goes before the memory bound to it. Vulkan ignores null handles here, but the device
// must have finished using the image.
void destroy_own_image(VkDevice device, const OwnImage& image) {
  vkDestroyImage(device, image.image, nullptr);
  vkFreeMemory(device, image.memory, nullptr);
}

}  // namespace renderer::testing
