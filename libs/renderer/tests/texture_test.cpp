// Texture and mesh uploads: every-frame refills, resizing, and refused input.

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "gpu_fixture.h"

namespace renderer::testing {
namespace {

class TextureTest : public QuadTest {
 protected:
  Rgba centre_of_frame(const std::shared_ptr<Texture>& texture) {
    // White as the colour leaves the texel's own colour unchanged, so results can be compared with
    // the uploaded bytes.
    return QuadTest::centre_of_frame(unlit_material(glm::vec4(1.0f), texture));
  }
};

TEST_F(TextureTest, EachFrameShowsTheLatestUploadAcrossResizes) {
  auto texture = renderer->create_texture(8, 8);
  ASSERT_TRUE(texture);
  // Drawn before any upload, so the frame depends on the contents create_texture provides.
  EXPECT_EQ(centre_of_frame(*texture), transparent) << "a new texture is transparent black";

  struct Step {
    std::uint32_t width, height;
    Rgba color;
  };
  // Covers a refill at the same size, growth in width with less height, a shrink to odd sizes, and
  // another refill at that size. A row of 3 texels is just 12 bytes, which would expose a wrong
  // row pitch.
  const Step steps[] = {{8, 8, red}, {8, 8, green}, {20, 6, blue}, {3, 5, yellow}, {3, 5, white}};
  for (const Step& step : steps) {
    auto pixels = solid_pixels(step.width, step.height, step.color);
    ASSERT_TRUE(renderer->upload(**texture, {step.width, step.height, pixels}));
    // The caller keeps the same Texture object while its size follows the upload.
    EXPECT_EQ((*texture)->width(), step.width);
    EXPECT_EQ((*texture)->height(), step.height);
    EXPECT_EQ(centre_of_frame(*texture), step.color);
  }
}

TEST_F(TextureTest, UploadsWithoutWaitingKeepEveryFrameConsistent) {
  auto texture = renderer->create_texture(4, 4);
  ASSERT_TRUE(texture);
  Camera camera = flat_camera(1.0f, 1.0f);
  // Made once, before the loop: the draw keeps pointing at the texture while its contents and size
  // change under it.
  MeshDraw draw{quad, unlit_material(glm::vec4(1.0f), *texture)};
  // Frames in flight while the texture is replaced by others of changing size.
  for (std::uint32_t i = 0; i < 12; ++i) {
    // Sizes cycle through 4, 8 and 12, so each upload differs in size from the one before and no
    // frame can reuse the previous storage as it is.
    std::uint32_t size = 4 + (i % 3) * 4;
    auto pixels = solid_pixels(size, size, i % 2 ? red : blue);
    ASSERT_TRUE(renderer->upload(**texture, {size, size, pixels}));
    ASSERT_TRUE(renderer->render(*target, {.camera = camera, .meshes = std::span(&draw, 1)}));
  }
  // The only read-back comes after all 12 frames; one inside the loop would wait for each frame
  // and remove the overlap being tested.
  auto image = renderer->read_back(*target);
  ASSERT_TRUE(image);
  // The last pass has i = 11, which is odd and therefore red.
  EXPECT_EQ(image->pixel(8, 8), red);
}

TEST_F(TextureTest, AnUploadNeverChangesWhatAFrameInFlightShows) {
  auto texture = renderer->create_texture(4, 4);
  // Gives the second frame a place of its own, so the first frame's pixels are still there to
  // check afterwards.
  auto other_target = renderer->create_offscreen_target(16, 16);
  ASSERT_TRUE(texture && other_target);
  ASSERT_TRUE(
      renderer->finish());  // nothing holds the texture: the next upload may fill it in place
  Camera camera = flat_camera(1.0f, 1.0f);
  MeshDraw draw{quad, unlit_material(glm::vec4(1.0f), *texture)};
  // The second round starts from a texture that already holds green and has been drawn, unlike the
  // new one of the first round.
  for (int round = 0; round < 2; ++round) {
    auto first = solid_pixels(4, 4, red), second = solid_pixels(4, 4, green);
    ASSERT_TRUE(renderer->upload(**texture, {4, 4, first}));
    ASSERT_TRUE(renderer->render(*target, {.camera = camera, .meshes = std::span(&draw, 1)}));
    // The first frame may still be drawing: this upload must not reach it.
    ASSERT_TRUE(renderer->upload(**texture, {4, 4, second}));
    ASSERT_TRUE(
        renderer->render(**other_target, {.camera = camera, .meshes = std::span(&draw, 1)}));
    // Both reads wait until both frames are submitted. Reading the first target earlier would
    // finish its frame before the second upload and hide a wrong overwrite.
    auto shown_first = renderer->read_back(*target);
    auto shown_second = renderer->read_back(**other_target);
    ASSERT_TRUE(shown_first && shown_second);
    EXPECT_EQ(shown_first->pixel(8, 8), red);
    EXPECT_EQ(shown_second->pixel(8, 8), green);
  }
}

TEST_F(TextureTest, SeveralFullHdUploadsPerFrameEachShowTheirOwnLatestFrame) {
  // Three display-sized textures on three quads side by side, all refilled every frame.
  constexpr std::uint32_t kWidth = 1920, kHeight = 1080;
  auto wide = renderer->create_offscreen_target(48, 16);
  ASSERT_TRUE(wide);
  std::vector<std::shared_ptr<Texture>> textures;
  std::vector<MeshDraw> draws;
  // The view is 2 units wide, so a third of it is 2/3; the offsets below are −2/3, 0 and 2/3.
  auto third = renderer->create_mesh(quad_mesh(2.0f / 3.0f, 2.0f));
  ASSERT_TRUE(third);
  for (int i = 0; i < 3; ++i) {
    auto texture = renderer->create_texture(kWidth, kHeight);
    ASSERT_TRUE(texture);
    textures.push_back(*texture);
    const glm::mat4 place = glm::translate(
        glm::mat4(1.0f), glm::vec3((static_cast<float>(i) - 1.0f) * 2.0f / 3.0f, 0, 0));
    draws.push_back({*third, unlit_material(glm::vec4(1.0f), *texture), place});
  }
  Camera camera = flat_camera(1.0f, 1.0f);
  // Four colours for three panels: within a frame no two panels match, and each panel changes
  // colour with every frame. A stale or swapped upload therefore shows. Frame 3 is yellow, red,
  // green.
  const Rgba colors[] = {red, green, blue, yellow};
  for (int frame = 0; frame < 4; ++frame) {
    for (int i = 0; i < 3; ++i) {
      // Each upload is 1920 x 1080 x 4 = 8294400 bytes, so one frame moves nearly 25 MB.
      auto pixels = solid_pixels(kWidth, kHeight, colors[(frame + i) % 4]);
      ASSERT_TRUE(renderer->upload(*textures[i], {kWidth, kHeight, pixels}));
    }
    ASSERT_TRUE(renderer->render(**wide, {.camera = camera, .meshes = draws}));
    auto image = renderer->read_back(**wide);
    ASSERT_TRUE(image);
    for (int i = 0; i < 3; ++i) {
      // Each panel is 16 of the 48 pixels wide, so the middles are at x = 8, 24 and 40.
      EXPECT_EQ(image->pixel(8 + 16 * i, 8), colors[(frame + i) % 4])
          << "frame " << frame << ", panel " << i;
    }
  }
}

TEST_F(TextureTest, MalformedUploadsAreRefused) {
  auto texture = renderer->create_texture(4, 4);
  ASSERT_TRUE(texture);
  // One row short: 4 x 3 texels give 48 bytes where 4 x 4 need 64.
  auto short_pixels = solid_pixels(4, 3, red);
  auto refused = renderer->upload(**texture, {4, 4, short_pixels});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "48 bytes of pixels for a 4x4 texture (64 expected)");
  EXPECT_FALSE(renderer->upload(**texture, {0, 0, {}}));
  EXPECT_EQ((*texture)->width(), 4u) << "a refused upload leaves the texture as it was";

  auto odd_format = renderer->create_texture(4, 4, VK_FORMAT_R32G32B32A32_SFLOAT);
  ASSERT_FALSE(odd_format);
  // 109 is the numeric value of VK_FORMAT_R32G32B32A32_SFLOAT.
  EXPECT_EQ(odd_format.error().message, "texture format 109 is not supported");
  auto half_floats = renderer->create_texture(4, 4, VK_FORMAT_R16G16B16A16_SFLOAT);
  ASSERT_TRUE(half_floats) << half_floats.error().message;
  // Half floats take 8 bytes a texel, so 4 x 4 need 128 and the 64 bytes of an 8-bit image are
  // refused. The expected size has to follow the texture's format.
  auto four_bytes_a_texel = renderer->upload(**half_floats, {4, 4, solid_pixels(4, 4, red)});
  ASSERT_FALSE(four_bytes_a_texel);
  EXPECT_EQ(four_bytes_a_texel.error().message,
            "64 bytes of pixels for a 4x4 texture (128 expected)");
  // Still as it was created: none of the refused uploads left red pixels behind.
  EXPECT_EQ(centre_of_frame(*texture), transparent);
}

TEST_F(TextureTest, MalformedMeshesAreRefused) {
  auto empty = renderer->create_mesh({});
  ASSERT_FALSE(empty);
  MeshData stray = quad_mesh(1.0f, 1.0f);
  // The quad has vertices 0 to 3, so 9 would read outside the vertex buffer.
  stray.indices[4] = 9;
  auto out_of_range = renderer->create_mesh(stray);
  ASSERT_FALSE(out_of_range);
  EXPECT_EQ(out_of_range.error().message, "mesh index 9 is outside its 4 vertices");
  MeshData partial = quad_mesh(1.0f, 1.0f);
  // Leaves 5 indices, which do not make whole triangles.
  partial.indices.pop_back();
  EXPECT_FALSE(renderer->create_mesh(partial));
}

TEST_F(TextureTest, BgraTexturesAreSampledInTheirByteOrder) {
  // Blue comes first in memory, so these bytes are red; read in RGBA order they would show as
  // blue.
  const std::byte bgra_red[] = {std::byte{0}, std::byte{0}, std::byte{255}, std::byte{255}};
  auto bgra = renderer->create_texture({1, 1, bgra_red}, VK_FORMAT_B8G8R8A8_UNORM);
  ASSERT_TRUE(bgra);
  EXPECT_EQ(centre_of_frame(*bgra), red);
}

// The linear working space: a texel of 128 is 50 % in a unorm texture and sRGB 50 % (linear
// 0.216) in an sRGB one; shaders see linear values, a unorm target stores them, an sRGB target
// encodes them. Read back, an sRGB target's byte is decoded to the linear value it holds.
TEST_F(TextureTest, ColourTableOfTextureAndTargetFormats) {
  struct Case {
    VkFormat texture;
    VkFormat target;
    int linear_byte;  // what the target holds, as a linear 0..255 value
  };
  // Only the texture's format decides the linear value: 128 stays 128 from unorm and becomes 55
  // from sRGB. The target's format changes the stored byte, so unorm on sRGB stores 188, which
  // decodes to 128 again.
  const Case cases[] = {
      {VK_FORMAT_R8G8B8A8_UNORM, VK_FORMAT_B8G8R8A8_UNORM, 128},
      {VK_FORMAT_R8G8B8A8_UNORM, VK_FORMAT_B8G8R8A8_SRGB, 128},
      {VK_FORMAT_R8G8B8A8_SRGB, VK_FORMAT_B8G8R8A8_SRGB, 55},
      {VK_FORMAT_R8G8B8A8_SRGB, VK_FORMAT_B8G8R8A8_UNORM, 55},
      {VK_FORMAT_B8G8R8A8_SRGB, VK_FORMAT_R8G8B8A8_SRGB, 55},
  };
  // The three colour bytes are equal, so the differing channel orders of the formats cannot affect
  // the result.
  const std::byte grey[] = {std::byte{128}, std::byte{128}, std::byte{128}, std::byte{255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "texture " << c.texture << " on target " << c.target);
    auto texture = renderer->create_texture({1, 1, grey}, c.texture);
    ASSERT_TRUE(texture);
    auto made = renderer->create_offscreen_target(16, 16, c.target);
    ASSERT_TRUE(made) << made.error().message;
    MeshDraw draw{quad, unlit_material(glm::vec4(1.0f), *texture)};
    ASSERT_TRUE(renderer->render(
        **made, {.camera = flat_camera(1.0f, 1.0f), .meshes = std::span(&draw, 1)}));
    auto image = renderer->read_back(**made);
    ASSERT_TRUE(image);
    const Rgba seen = image->pixel(8, 8);
    const bool srgb_target =
        c.target == VK_FORMAT_B8G8R8A8_SRGB || c.target == VK_FORMAT_R8G8B8A8_SRGB;
    // A unorm target already holds the linear value; only an sRGB byte has to be decoded before
    // the comparison.
    const int held = srgb_target ? srgb_byte_to_linear_byte(seen[0]) : seen[0];
    // The cast makes the message print a number, as a uint8_t would be streamed as a character.
    EXPECT_NEAR(held, c.linear_byte, 1) << "stored byte " << int(seen[0]);
    if (c.texture == VK_FORMAT_R8G8B8A8_SRGB && srgb_target) {
      EXPECT_NEAR(seen[0], 128, 1) << "an sRGB texel on an sRGB target keeps its byte";
    }
    EXPECT_EQ(seen[3], 255);
  }
}

}  // namespace
}  // namespace renderer::testing
