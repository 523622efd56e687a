// The immersive assets' loaders on their own: environment images keep their range, glTF scenes
// become node trees, and hostile files are refused with a reason.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include <glm/gtc/packing.hpp>

#include "asset_files.h"
#include "platform_testing/temp_dir.h"
#include "plugins/immersive_assets/asset_server.h"
#include "plugins/immersive_assets/environment_image.h"
#include "plugins/immersive_assets/gltf_scene.h"
#include "plugins/immersive_assets/immersive_assets_plugin.h"

namespace orvale::plugins::immersive_assets {
namespace {

// The span does not own the bytes: a temporary string is fine within one call expression, but the
// result must not be kept beyond it.
std::span<const std::byte> bytes_of(const std::string& text) {
  return std::as_bytes(std::span(text));
}

// `value` counts half floats, not pixels: channel c of pixel p is at 4 * p + c. The copy avoids
// reading a 16-bit number through a byte pointer.
float half_at(const engine::Image& image, std::size_t value) {
  std::uint16_t half;
  std::memcpy(&half, image.pixels.data() + value * 2, sizeof(half));
  return glm::unpackHalf1x16(half);
}

class AssetLoading : public ::testing::Test {
 protected:
  platform::testing::TempDir folder;
};

TEST_F(AssetLoading, AnExrImageStaysLinearAndAboveOne) {
  const auto sky = folder.path() / "sky.exr";
  // 4.0 and 2.0 lie above the range of an 8-bit image, so a loader that clamps or converts to 8
  // bits would fail the checks below.
  testing::write_exr(sky, 4, 2, {4.0f, 0.5f, 0, 1}, {0, 0, 2.0f, 1});
  auto content = load_asset({engine::Entity{}, sky.string(), true});
  ASSERT_TRUE(content) << content.error();
  const auto& image = std::get<engine::Image>(*content);
  EXPECT_EQ(image.format, engine::ImageFormat::rgba16_float);
  ASSERT_EQ(image.width, 4u);
  ASSERT_EQ(image.height, 2u);
  EXPECT_FLOAT_EQ(half_at(image, 0), 4.0f) << "the top row, red above one";
  EXPECT_FLOAT_EQ(half_at(image, 1), 0.5f);
  // Skips the top row, 4 pixels of 4 values, and then red and green of the first pixel below:
  // index 18.
  EXPECT_FLOAT_EQ(half_at(image, 4 * 4 + 2), 2.0f) << "the bottom row, blue";
}

TEST_F(AssetLoading, ARadianceImageIsAnEnvironmentToo) {
  // Two pixels of flat RGBE: (1, 0.5, 0) and (0, 0, 2).
  std::string hdr = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 2\n";
  // The lengths are given because the literals contain zero bytes, which would otherwise end the
  // strings early. The fourth byte is a shared exponent: 0x80 with 0x81 is 128 / 128 = 1, 0x40 is
  // 64 / 128 = 0.5, and 0x80 with 0x82 is 128 / 64 = 2.
  hdr += std::string("\x80\x40\x00\x81", 4) + std::string("\x00\x00\x80\x82", 4);
  auto image = decode_environment_image(bytes_of(hdr), EnvironmentFormat::radiance_hdr);
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->width, 2u);
  EXPECT_FLOAT_EQ(half_at(*image, 0), 1.0f);
  EXPECT_FLOAT_EQ(half_at(*image, 1), 0.5f);
  // Value 6 is the blue channel of the second pixel, 4 + 2.
  EXPECT_FLOAT_EQ(half_at(*image, 6), 2.0f);
}

TEST_F(AssetLoading, EnvironmentImagesBeyondTheLimitsOrNotImagesAreRefused) {
  // Just a header that claims 256 million pixels, with no pixel data after it.
  const std::string huge_hdr = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 16000 +X 16000\n";
  EXPECT_FALSE(decode_environment_image(bytes_of(huge_hdr), EnvironmentFormat::radiance_hdr));
  EXPECT_FALSE(decode_environment_image(bytes_of("not an image"), EnvironmentFormat::open_exr));
  EXPECT_FALSE(decode_environment_image(bytes_of(""), EnvironmentFormat::radiance_hdr));
  EXPECT_EQ(environment_format("/a/sky.hdr"), EnvironmentFormat::radiance_hdr);
  // The extension is matched by case: .exr is loaded in the test above, .EXR is not recognised.
  EXPECT_EQ(environment_format("/a/sky.EXR"), std::nullopt);
}

TEST_F(AssetLoading, AGlbBecomesItsNodeWithItsMeshMaterialAndTexture) {
  const std::string glb = testing::cube_glb(
      {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 128}}}, {1, 2, 3});
  auto scene = decode_gltf_scene(bytes_of(glb), folder.path());
  ASSERT_TRUE(scene) << scene.error();
  ASSERT_EQ(scene->roots.size(), 1u);
  EXPECT_EQ(scene->roots[0].transform.translation, glm::vec3(1, 2, 3));
  ASSERT_EQ(scene->roots[0].mesh, 0u);
  ASSERT_EQ(scene->meshes.at(0).size(), 1u);
  // Six faces of two triangles each.
  EXPECT_EQ(scene->meshes[0][0].mesh.triangle_count(), 12u);
  ASSERT_EQ(scene->materials.size(), 1u);
  EXPECT_FALSE(scene->materials[0].double_sided);
  ASSERT_EQ(scene->materials[0].base_color_image, 0u);
  ASSERT_EQ(scene->images.size(), 1u);
  EXPECT_EQ(scene->images[0].format, engine::ImageFormat::rgba8_srgb);
  // The 2 x 2 texels come back in the order they were given, and the alpha of 128 survives the
  // trip through PNG.
  EXPECT_EQ(scene->images[0].pixels, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0,
                                                                0, 255, 255, 255, 255, 0, 128}));
}

TEST_F(AssetLoading, HostileScenesAreRefusedWithAReason) {
  const std::string glb = testing::cube_glb({}, {0, 0, 0});
  // Gives the error text, or "loaded" when the scene was accepted. Comparing against "loaded"
  // accepts any reason for the refusal, while the equality checks below pin the exact one.
  const auto refused = [&](const std::string& bytes) {
    auto scene = decode_gltf_scene(bytes_of(bytes), folder.path());
    return scene ? std::string("loaded") : scene.error();
  };
  EXPECT_NE(refused(glb.substr(0, glb.size() / 2)), "loaded") << "truncated";
  EXPECT_NE(refused(""), "loaded");
  const std::string gltf_head = R"({"asset":{"version":"2.0"},)";
  // Buffers named by a path that climbs out of the scene's folder, and below by an absolute one.
  EXPECT_NE(refused(gltf_head + R"("buffers":[{"uri":"../outside.bin","byteLength":4}]})"),
            "loaded");
  EXPECT_NE(refused(gltf_head + R"("buffers":[{"uri":"/etc/passwd","byteLength":4}]})"), "loaded");
  // The 16 base64 characters hold 12 bytes, enough for one VEC3 of floats, but the accessor asks
  // for two, which is 24 bytes.
  const std::string accessor_past_its_view =
      gltf_head + R"("buffers":[{"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAA",
      "byteLength":12}],"bufferViews":[{"buffer":0,"byteLength":12}],
      "accessors":[{"bufferView":0,"componentType":5126,"type":"VEC3","count":2}],
      "meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"nodes":[{"mesh":0}]})";
  EXPECT_EQ(refused(accessor_past_its_view), "accessor 0 reaches outside its buffer");
  // Node 0 has child 1 and node 1 has child 0, so a walk that follows the children without a check
  // would not end.
  const std::string cycle = gltf_head + R"("nodes":[{"children":[1]},{"children":[0]}],
      "scenes":[{"nodes":[0]}]})";
  EXPECT_EQ(refused(cycle), "node 0 makes the tree too deep, too large or a cycle");
  // The scene names node 7 although the file has no nodes at all.
  const std::string missing_node = gltf_head + R"("scenes":[{"nodes":[7]}]})";
  EXPECT_NE(refused(missing_node), "loaded");
}

TEST_F(AssetLoading, FilesThatAreNotRegularAreRefusedWithoutBlocking) {
  const auto fifo = folder.path() / "pipe.glb";
  // Opening a pipe for reading normally waits for a writer, and there is none here, so a plain
  // open would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto from_fifo = load_asset({engine::Entity{}, fifo.string(), false});
  ASSERT_FALSE(from_fifo);
  EXPECT_EQ(from_fifo.error(), "not a regular file");
  auto from_folder = load_asset({engine::Entity{}, folder.path().string(), false});
  ASSERT_FALSE(from_folder);
  // A folder is refused with the system's own error text, unlike the pipe, which gets the
  // loader's.
  EXPECT_EQ(from_folder.error(), "Is a directory (os error 21)");
}

TEST(EnvironmentSphere, IsTheIcosphereOfRadius1000With5SubdivisionsReadFromInside) {
  const engine::Mesh sphere = environment_sphere();
  const engine::Mesh plain = engine::Mesh::icosphere(1000.0f, 5);
  ASSERT_EQ(sphere.positions, plain.positions);
  // Stops the test on a size mismatch, before the loop indexes both lists.
  ASSERT_EQ(sphere.uvs.size(), plain.uvs.size());
  for (std::size_t i = 0; i < sphere.uvs.size(); ++i) {
    // Seen from inside, a texture appears mirrored left to right, so u is turned around, 0.25
    // becoming 0.75, while v and the positions stay as they are.
    EXPECT_FLOAT_EQ(sphere.uvs[i].x, 1.0f - plain.uvs[i].x);
    EXPECT_FLOAT_EQ(sphere.uvs[i].y, plain.uvs[i].y);
  }
}

}  // namespace
}  // namespace orvale::plugins::immersive_assets
