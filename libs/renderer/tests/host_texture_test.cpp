// Textures sampled in place from host memory, and opaque textures for pixels whose fourth byte
// is not alpha (an X server's B8G8R8X8 frames).

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "gpu_fixture.h"
#include "test_material.h"

namespace renderer::testing {
namespace {

// Host memory as a capture's shared segment is: aligned, whole units of the alignment.
struct HostFrame {
  HostFrame(std::size_t alignment, std::uint32_t width, std::uint32_t height)
      : width(width), height(height) {
    // Rounded up because std::aligned_alloc wants a multiple of the alignment: 64 x 36 texels are
    // 9216 bytes, which at an alignment of 4096 become 12288.
    size = (std::size_t{width} * height * 4 + alignment - 1) / alignment * alignment;
    void* memory = std::aligned_alloc(alignment, size);
    owner = std::shared_ptr<void>(memory, std::free);
  }
  // B, G, R and a fourth byte of 0, as the X server leaves it.
  void fill(Rgba rgb) {
    auto* bytes = static_cast<std::uint8_t*>(owner.get());
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
      // Red and blue swap places: red is written as 0, 0, 255, 0. The zero would make the texel
      // transparent if it were sampled as alpha.
      const std::uint8_t texel[4] = {rgb[2], rgb[1], rgb[0], 0};
      std::memcpy(bytes + i * 4, texel, 4);
    }
  }
  // Passes the owner along with the raw address, so that whoever keeps the description also keeps
  // the memory.
  HostPixels pixels() const { return {owner.get(), size, width, height, owner}; }

  std::uint32_t width;
  std::uint32_t height;
  std::size_t size = 0;
  std::shared_ptr<void> owner;
};

// These overloads hide the QuadTest ones, so the tests pass a texture and the fixture chooses the
// material.
class HostTextureTest : public QuadTest {
 protected:
  void record(const std::shared_ptr<Texture>& texture) { QuadTest::record(panel(texture)); }
  Rgba centre_of_frame(const std::shared_ptr<Texture>& texture) {
    return QuadTest::centre_of_frame(panel(texture));
  }
  static Material panel(const std::shared_ptr<Texture>& texture) {
    // The corner size stays at its default of 0, so nothing is cut from the quad.
    return corner_cut_material(texture);
  }
};

TEST_F(HostTextureTest, OurDeviceSamplesHostMemoryInPlaceAsOpaqueSrgb) {
  ASSERT_TRUE(context->imports_host_memory()) << "lavapipe offers VK_EXT_external_memory_host";
  ASSERT_GT(context->host_pointer_alignment(), 0u);
  HostFrame frame(context->host_pointer_alignment(), 64, 36);
  frame.fill(red);
  auto texture = renderer->wrap_host_pixels(frame.pixels());
  ASSERT_TRUE(texture) << texture.error().message;
  EXPECT_TRUE((*texture)->on_host_memory());
  EXPECT_EQ((*texture)->format(), VK_FORMAT_B8G8R8A8_SRGB);
  EXPECT_EQ(centre_of_frame(*texture), red) << "alpha reads as one";
  frame.fill(blue);  // the memory's owner writes the next frame; nothing is uploaded
  EXPECT_EQ(centre_of_frame(*texture), blue);
  // Stored 128 decodes to about 0.216 and encodes back to 128; a missing step on either side would
  // shift the byte far beyond the tolerance of 1.
  const Rgba half{128, 128, 128, 255};
  frame.fill(half);
  const Rgba shown = centre_of_frame(*texture);
  EXPECT_NEAR(shown[0], 128, 1) << "decoded by the sRGB view, encoded again by the target";
  EXPECT_EQ(shown[3], 255);
}

TEST_F(HostTextureTest, TheMemoryLivesUntilTheLastFrameSamplingItIsDone) {
  HostFrame frame(context->host_pointer_alignment(), 32, 32);
  frame.fill(green);
  // Watches the allocation without keeping it alive.
  std::weak_ptr<void> memory = frame.owner;
  auto texture = renderer->wrap_host_pixels(frame.pixels());
  ASSERT_TRUE(texture) << texture.error().message;
  // From here on only the texture side can hold the memory.
  frame.owner.reset();
  record(*texture);  // submitted, not waited for
  // Resets the shared_ptr inside the result, which gives up the test's last hold on the texture.
  texture->reset();
  EXPECT_FALSE(memory.expired()) << "a frame in flight still samples it";
  ASSERT_TRUE(renderer->finish());
  EXPECT_TRUE(memory.expired());
}

TEST_F(HostTextureTest, HostMemoryThatDoesNotFitIsRefused) {
  const VkDeviceSize alignment = context->host_pointer_alignment();
  HostFrame frame(alignment, 16, 16);
  struct Case {
    const char* what;
    HostPixels pixels;
  };
  // Each case spoils one property: 16 bytes where 16 x 16 texels need 1024, an address 4 bytes off
  // the alignment, and a width of 0.
  const Case cases[] = {
      {"too small", {frame.owner.get(), 16, 16, 16, frame.owner}},
      {"misaligned",
       {static_cast<std::byte*>(frame.owner.get()) + 4, frame.size, 16, 16, frame.owner}},
      {"no texels", {frame.owner.get(), frame.size, 0, 16, frame.owner}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(renderer->wrap_host_pixels(c.pixels)) << c.what;
  }
  // The same memory described correctly is accepted, so the refusals above come from the spoiled
  // values.
  auto texture = renderer->wrap_host_pixels(frame.pixels());
  ASSERT_TRUE(texture);
  auto pixels = solid_pixels(16, 16, red);
  EXPECT_FALSE(renderer->upload(**texture, {16, 16, pixels})) << "filled by its owner only";
}

TEST_F(HostTextureTest, AnOpaqueTextureIgnoresTheFourthByteAcrossRefills) {
  auto texture = renderer->create_texture(8, 8, VK_FORMAT_B8G8R8A8_SRGB, TextureAlpha::opaque);
  ASSERT_TRUE(texture);
  // The first size matches the texture as created, the second makes it grow; opacity has to
  // survive both.
  for (std::uint32_t size : {8u, 20u}) {
    HostFrame frame(4096, size, size);
    frame.fill(red);
    const auto* bytes = static_cast<const std::byte*>(frame.owner.get());
    // Passes the exact texel bytes, not frame.size: 8 x 8 texels are 256 bytes in an allocation
    // rounded up to 4096.
    ASSERT_TRUE(renderer->upload(**texture, {size, size, {bytes, std::size_t{size} * size * 4}}));
    EXPECT_EQ(centre_of_frame(*texture), red) << size;
  }
}

}  // namespace
}  // namespace renderer::testing
