// Offscreen frames on lavapipe, read back and compared with what the camera math predicts.

#include <filesystem>

#include <gtest/gtest.h>

#include <stb_image.h>
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "gpu_fixture.h"
#include "renderer/shaders.h"
#include "test_material.h"

namespace renderer::testing {
namespace {

// The draws, the camera aspect and project all use this size; if one differed, the predicted
// pixels would miss.
constexpr std::uint32_t width = 160;
constexpr std::uint32_t height = 120;

// A range instead of an exact colour, so a partly covered line pixel such as {200, 40, 40, 200}
// still counts.
bool is_red(Rgba c) {
  return c[0] > 150 && c[1] < 80 && c[2] < 80 && c[3] > 150;
}
// Grid lines blend onto the transparent clear colour, so their colour is scaled by coverage.
bool is_reddish(Rgba c) {
  // Compares channels with each other because coverage scales them together: {70, 30, 30, 70}
  // passes. The alpha floor rejects faint traces.
  return c[0] > 2 * c[1] && c[0] > 2 * c[2] && c[3] > 60;
}
bool is_bluish(Rgba c) {
  // Green only has to stay below blue, a looser bound than the factor of two asked of red.
  return c[2] > 2 * c[0] && c[2] > c[1] && c[3] > 60;
}
bool is_green(Rgba c) {
  // Demands full alpha, as this one is used for opaque quads and not for blended lines.
  return c[1] > 200 && c[0] < 60 && c[2] < 60 && c[3] == 255;
}

using OffscreenTest = GpuTest;

TEST_F(OffscreenTest, EmptyFrameIsClearedToTransparentBlack) {
  Image image = draw(width, height, {});
  ASSERT_EQ(image.width, width);
  ASSERT_EQ(image.height, height);
  // Samples a lattice of 18 rows by 32 columns. ASSERT stops at the first wrong pixel instead of
  // reporting hundreds.
  for (std::uint32_t y = 0; y < height; y += 7) {
    for (std::uint32_t x = 0; x < width; x += 5) {
      ASSERT_EQ(image.pixel(x, y), transparent) << x << "," << y;
    }
  }
}

TEST_F(OffscreenTest, ATargetFormatsPipelinesAreBuiltOnItsFirstPass) {
  // Each test has a new renderer, so no earlier draw can have built these pipelines.
  EXPECT_FALSE(renderer->has_pipelines(Renderer::target_format));
  draw(width, height, {});
  EXPECT_TRUE(renderer->has_pipelines(Renderer::target_format))
      << "even for a pass that only clears";
  // Pipelines are kept per format: drawing into the default one must not build those of another.
  EXPECT_FALSE(renderer->has_pipelines(VK_FORMAT_R8G8B8A8_UNORM));
}

TEST_F(OffscreenTest, AMaterialOfItsOwnIsDrawnByItsShaderAddedOrNot) {
  auto quad = renderer->create_mesh(quad_mesh(2.0f, 2.0f));
  ASSERT_TRUE(quad);
  // A corner of 0.25 in texture coordinates is 8 of the target's 32 pixels. Pixel (2, 2) is inside
  // the cut on both axes, (16, 2) on one only, so it stays drawn.
  MeshDraw cut{*quad, corner_cut_material(nullptr, 0.25f)};
  const FrameContent content{.camera = flat_camera(1.0f, 1.0f), .meshes = std::span(&cut, 1)};
  // Drawn first without being added: its pipeline is built when it is drawn. Added then, it is
  // built with the pipelines of the next format's first pass.
  for (const VkFormat format : {Renderer::target_format, VK_FORMAT_R8G8B8A8_UNORM}) {
    SCOPED_TRACE(format);
    // Has to come before the second format's first pass, which is what builds the added material's
    // pipeline.
    if (format != Renderer::target_format) renderer->add_material(corner_cut_pipeline());
    auto target = renderer->create_offscreen_target(32, 32, format);
    ASSERT_TRUE(target);
    ASSERT_TRUE(renderer->render(**target, content));
    auto image = renderer->read_back(**target);
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->pixel(16, 16), white) << "the fallback image";
    EXPECT_EQ(image->pixel(16, 2), white) << "an edge's middle";
    EXPECT_EQ(image->pixel(2, 2), transparent) << "a cut corner";
    EXPECT_EQ(image->pixel(29, 29), transparent) << "the opposite corner";
  }
}

TEST_F(OffscreenTest, GizmoLineLandsWhereTheCameraProjectsIt) {
  Camera camera = look_at({0.5f, 1.0f, 4.0f}, {0.0f, 0.3f, 0.0f}, 60.0f, float(width) / height);
  GizmoLine line{{-1.0f, 0.5f, -1.0f}, {1.0f, 0.2f, 0.5f}, {1.0f, 0.0f, 0.0f, 1.0f}};
  Image image = draw(width, height, {.camera = camera, .lines = std::span(&line, 1)});

  // Stays clear of the end points. Points are interpolated in the world and then projected, so
  // perspective is accounted for; the radius of 1 absorbs rounding in rasterisation.
  for (float t : {0.2f, 0.5f, 0.8f}) {
    glm::vec3 point = line.from + t * (line.to - line.from);
    EXPECT_TRUE(any_near(image, project(camera, point, width, height), 1, is_red))
        << "no line at t = " << t;
  }
  // Half a unit above the line's midpoint, at (0, 0.85, −0.25), nothing may be drawn; this catches
  // a line that is far too thick or smeared.
  glm::vec3 above = 0.5f * (line.from + line.to) + glm::vec3(0.0f, 0.5f, 0.0f);
  EXPECT_EQ(pixel_at(image, project(camera, above, width, height)), transparent);
}

TEST_F(OffscreenTest, GridAxesAndLinesLieOnTheGroundPlane) {
  Camera camera = look_at({0.3f, 3.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, 60.0f, float(width) / height);
  GridSettings grid;
  Image image = draw(width, height, {.camera = camera, .grid = grid});

  EXPECT_TRUE(any_near(image, project(camera, {1.5f, 0.0f, 0.0f}, width, height), 1, is_reddish))
      << "x axis";
  EXPECT_TRUE(any_near(image, project(camera, {0.0f, 0.0f, -1.5f}, width, height), 1, is_bluish))
      << "z axis";
  // Both points share x = 1.5, between two lines: z = −1 lies on a grid line and z = −1.5 halfway
  // to the next.
  Rgba line = pixel_at(image, project(camera, {1.5f, 0.0f, -1.0f}, width, height));
  Rgba cell = pixel_at(image, project(camera, {1.5f, 0.0f, -1.5f}, width, height));
  // Reads a single pixel without searching around it, so the bound allows for a line that covers
  // it only partly.
  EXPECT_GT(line[3], 40) << describe(line);
  EXPECT_EQ(cell, transparent) << "the middle of a cell is empty";
  // Above the horizon there is no ground.
  EXPECT_EQ(image.pixel(width / 2, 1), transparent);
}

TEST_F(OffscreenTest, EveryTenthGridLineTakesTheMajorColour) {
  Camera camera = look_at({0.3f, 3.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, 60.0f, float(width) / height);
  GridSettings grid;
  grid.spacing = 0.25f;  // major lines every 2.5 units
  grid.minor_line_color = {0.0f, 1.0f, 0.0f, 1.0f};
  grid.major_line_color = {1.0f, 0.0f, 1.0f, 1.0f};
  Image image = draw(width, height, {.camera = camera, .grid = grid});
  // The two predicates exclude each other, one needing green above twice red and the other red
  // above twice green, so a line of the wrong kind cannot pass.
  auto greenish = [](Rgba c) { return c[1] > 2 * c[0] && c[1] > 2 * c[2] && c[3] > 60; };
  auto magentaish = [](Rgba c) { return c[0] > 2 * c[1] && c[2] > 2 * c[1] && c[3] > 60; };
  // At a spacing of 0.25, z = −0.5 is the 2nd line from the axis, a minor one, while z = −2.5
  // below is the 10th. x = 1.3 keeps both points away from the major lines at x = 0 and 2.5.
  EXPECT_TRUE(any_near(image, project(camera, {1.3f, 0.0f, -0.5f}, width, height), 1, greenish))
      << "a minor line";
  EXPECT_TRUE(any_near(image, project(camera, {1.3f, 0.0f, -2.5f}, width, height), 1, magentaish))
      << "a major line";
}

TEST_F(OffscreenTest, TheDotFadeOutDimsAGridSeenAtAGrazingAngle) {
  // The eye is 1 unit up and about 5 away, so the ray to the origin meets the plane at roughly 11
  // degrees.
  Camera camera = look_at({0.3f, 1.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, 60.0f, float(width) / height);
  const glm::vec2 at = project(camera, {1.0f, 0.0f, 0.0f}, width, height);
  // Renders a frame of its own for each strength and measures at the same spot, leaving the
  // strength as the only difference. The axis may land one row off, hence the three pixels in a
  // column.
  auto brightest_alpha = [&](float strength) {
    GridSettings grid;
    grid.dot_fadeout_strength = strength;
    Image image = draw(width, height, {.camera = camera, .grid = grid});
    int alpha = 0;
    for (int dy = -1; dy <= 1; ++dy)
      alpha = std::max<int>(alpha, pixel_at(image, at + glm::vec2(0, dy))[3]);
    return alpha;
  };
  const int plain = brightest_alpha(0.0f);
  // Makes sure there is a visible line to dim; without it the comparison below could be made
  // against an empty pixel.
  EXPECT_GT(plain, 60) << "the x axis";
  EXPECT_LT(brightest_alpha(1.0f), plain / 2) << "the view ray runs low over the plane";
}

TEST_F(OffscreenTest, NearerGeometryHidesTheGridAndFartherMeshes) {
  Camera camera = look_at({0.0f, 2.0f, 4.0f}, {0.0f, 0.0f, 0.0f}, 60.0f, float(width) / height);
  auto quad = renderer->create_mesh(quad_mesh(1.0f, 1.0f));
  ASSERT_TRUE(quad) << quad.error().message;
  // The quads are 1 unit high and raised by 0.5, so they stand on the ground plane.
  glm::mat4 near_quad = glm::translate(glm::mat4(1.0f), {0.0f, 0.5f, 1.0f});
  glm::mat4 far_quad = glm::translate(glm::mat4(1.0f), {0.2f, 0.5f, 0.0f});
  // The nearer quad is drawn first: only the depth test keeps the farther one behind it.
  MeshDraw draws[] = {
      {*quad, unlit_material({0.0f, 1.0f, 0.0f, 1.0f}), near_quad},
      {*quad, unlit_material({1.0f, 0.0f, 1.0f, 1.0f}), far_quad},
  };
  Image image = draw(width, height, {.camera = camera, .meshes = draws, .grid = GridSettings{}});

  // The ray from the eye (0, 2, 4) to the origin is at y = 0.5 when z = 1, so this point and the
  // origin project to the same place, the middle of the image.
  glm::vec2 centre = project(camera, {0.0f, 0.5f, 1.0f}, width, height);
  EXPECT_EQ(pixel_at(image, centre), green);
  // The grid's x axis runs behind the nearer quad's lower edge but shows beside it.
  EXPECT_TRUE(any_near(image, project(camera, {1.5f, 0.0f, 0.0f}, width, height), 1, is_reddish));
  // The view ray to the origin meets the nearer quad first: the farther quad and the grid
  // behind it stay hidden.
  EXPECT_TRUE(is_green(pixel_at(image, project(camera, {0.0f, 0.0f, 0.0f}, width, height))));
}

TEST_F(OffscreenTest, BlendedMeshesDrawOverTheOpaqueOnesAndNeverHideThem) {
  auto quad = renderer->create_mesh(quad_mesh(1.8f, 1.8f));
  ASSERT_TRUE(quad) << quad.error().message;
  // The view is 4 units wide on 64 pixels, so x = −1 and x = 1 land on columns 16 and 48. Quads of
  // 1.8 leave a gap between the pairs.
  const auto at = [](float x, float z) { return glm::translate(glm::mat4(1.0f), {x, 0.0f, z}); };
  // No texture, and the last argument asks for blending; alpha 0.5 alone is only a colour value.
  const Material half_blue = unlit_material({0.0f, 0.0f, 1.0f, 0.5f}, nullptr, true);
  // Left: a half-transparent quad in front of an opaque one. Right: a half-transparent quad
  // behind an opaque one. Each blended quad comes first in the list.
  MeshDraw draws[] = {
      {*quad, half_blue, at(-1.0f, 0.5f)},
      {*quad, unlit_material({1.0f, 0.0f, 0.0f, 1.0f}), at(-1.0f, 0.0f)},
      {*quad, half_blue, at(1.0f, 0.0f)},
      {*quad, unlit_material({0.0f, 1.0f, 0.0f, 1.0f}), at(1.0f, 0.5f)},
  };
  Image image = draw(64, 32, {.camera = flat_camera(2.0f, 1.0f), .meshes = draws});

  const Rgba mixed = image.pixel(16, 16);
  // Half blue over red leaves 0.5 of each in linear light, which an sRGB target stores as 188;
  // decoded, that is 128. Comparing linear values keeps the tolerance of 8 even.
  const int half = srgb_byte_to_linear_byte(188);
  EXPECT_NEAR(srgb_byte_to_linear_byte(mixed[0]), half, 8) << describe(mixed);
  EXPECT_EQ(mixed[1], 0) << describe(mixed);
  EXPECT_NEAR(srgb_byte_to_linear_byte(mixed[2]), half, 8) << describe(mixed);
  // The opaque quad underneath keeps the pixel fully opaque, so blending must not lower the
  // target's alpha.
  EXPECT_EQ(mixed[3], 255) << describe(mixed);
  // At z = 0 the blended quad has depth 0.5 against 0.75 for the opaque one, so the depth test
  // must reject it although it is listed first.
  EXPECT_TRUE(is_green(image.pixel(48, 16))) << describe(image.pixel(48, 16));
}

TEST_F(OffscreenTest, ReadBackWritesAPngWithTheSamePixels) {
  auto quad = renderer->create_mesh(quad_mesh(2.0f, 2.0f));
  ASSERT_TRUE(quad);
  // The view spans 4 units, so the 2-unit quad covers pixels 8 to 23 of 32: (16, 16) is inside and
  // (2, 2) outside.
  Camera camera = flat_camera(2.0f, 2.0f);
  MeshDraw draw_quad{*quad, unlit_material({0.0f, 0.0f, 1.0f, 1.0f})};
  Image image = draw(32, 32, {.camera = camera, .meshes = std::span(&draw_quad, 1)});
  EXPECT_EQ(image.pixel(16, 16), blue);
  EXPECT_EQ(image.pixel(2, 2), transparent);

  auto path = std::filesystem::path(::testing::TempDir()) / "renderer_read_back.png";
  ASSERT_TRUE(write_png(image, path));
  int w = 0, h = 0, channels = 0;
  // The 4 makes stb_image return four channels whatever the file holds, matching the layout of
  // image.rgba.
  stbi_uc* loaded = stbi_load(path.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(w, 32);
  ASSERT_EQ(h, 32);
  // Reads as many bytes as the image has, which is why the null and size checks before it are
  // fatal.
  EXPECT_TRUE(std::equal(image.rgba.begin(), image.rgba.end(), loaded));
  stbi_image_free(loaded);
  std::filesystem::remove(path);

  // Neither an image without pixels nor a folder that does not exist may count as written.
  EXPECT_FALSE(write_png(Image{}, path));
  EXPECT_FALSE(write_png(image, "/nonexistent-folder/x.png"));
}

TEST_F(OffscreenTest, AMeshIsRefilledInPlaceWhileItsBuffersAreLargeEnough) {
  auto mesh = renderer->create_mesh(quad_mesh(2.0f, 2.0f));
  ASSERT_TRUE(mesh);
  Camera camera = flat_camera(2.0f, 2.0f);
  // The draw refers to the mesh itself, so the frames below show each new upload without this draw
  // being rebuilt.
  MeshDraw draw_mesh{*mesh, unlit_material({0.0f, 0.0f, 1.0f, 1.0f})};
  ASSERT_EQ(draw(32, 32, {.camera = camera, .meshes = std::span(&draw_mesh, 1)}).pixel(2, 2),
            transparent);
  // Kept only for comparison: an equal address later means the buffers were reused.
  const void* storage = (*mesh)->vertex_storage();

  // Same size, new shape: the quad now covers the corner, in the same buffers.
  ASSERT_TRUE(renderer->upload(**mesh, quad_mesh(3.9f, 3.9f)));
  EXPECT_EQ((*mesh)->vertex_storage(), storage);
  // A quad of 3.9 in a view of 4 reaches to within half a pixel of the border, so pixel (2, 2) is
  // now covered.
  EXPECT_EQ(draw(32, 32, {.camera = camera, .meshes = std::span(&draw_mesh, 1)}).pixel(2, 2), blue);

  // More vertices than the buffers hold: new buffers, the old ones kept for the frame before.
  MeshData larger = quad_mesh(1.0f, 1.0f);
  MeshData second = quad_mesh(3.9f, 3.9f);
  // Moves the second quad's indices past the first quad's 4 vertices, so its index 0 becomes 4.
  // The second vertices are appended only after the loop, because the offset is read from the
  // vertex count.
  for (std::uint32_t index : second.indices)
    larger.indices.push_back(index + static_cast<std::uint32_t>(larger.vertices.size()));
  larger.vertices.insert(larger.vertices.end(), second.vertices.begin(), second.vertices.end());
  ASSERT_TRUE(renderer->upload(**mesh, larger));
  EXPECT_NE((*mesh)->vertex_storage(), storage);
  // Two quads of 6 indices each.
  EXPECT_EQ((*mesh)->index_count(), 12u);
  EXPECT_EQ(draw(32, 32, {.camera = camera, .meshes = std::span(&draw_mesh, 1)}).pixel(2, 2), blue);
  EXPECT_FALSE(renderer->upload(**mesh, MeshData{})) << "an empty mesh is refused";
}

// The error messages are compared word for word, so rewording one in the renderer has to be
// matched here.
TEST_F(OffscreenTest, BadRequestsAreRefusedWithoutHarm) {
  EXPECT_FALSE(renderer->create_offscreen_target(0, 10));
  auto huge = renderer->create_offscreen_target(1u << 20, 4);
  ASSERT_FALSE(huge);
  EXPECT_NE(huge.error().message.find("outside"), std::string::npos) << huge.error().message;

  auto target = renderer->create_offscreen_target(8, 8);
  ASSERT_TRUE(target);
  // The target exists but holds no frame yet, so reading it must give an error and not undefined
  // pixels.
  auto never_drawn = renderer->read_back(**target);
  ASSERT_FALSE(never_drawn);
  EXPECT_EQ(never_drawn.error().message, "nothing has been drawn into this target yet");

  MeshDraw no_mesh{};
  auto refused = renderer->render(**target, {.meshes = std::span(&no_mesh, 1)});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "a mesh draw has no mesh");
  auto quad = renderer->create_mesh(quad_mesh(1.0f, 1.0f));
  ASSERT_TRUE(quad);
  // Has a mesh but a default material, which gets past the mesh check and reaches the pipeline
  // check.
  MeshDraw no_pipeline{*quad};
  refused = renderer->render(**target, {.meshes = std::span(&no_pipeline, 1)});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "a mesh draw has no material pipeline");
  MeshDraw short_block{*quad, unlit_material(glm::vec4(1.0f))};
  // One float is 4 bytes, while the pipeline declares the 16 of a vec4; the mismatch must be
  // caught before the shader reads past the block.
  short_block.material.uniform = UniformBlock::of(1.0f);
  refused = renderer->render(**target, {.meshes = std::span(&short_block, 1)});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message,
            "the uniform block of material \"unlit\" has 4 bytes, its pipeline reads 16");
  // The renderer goes on drawing after a refused frame.
  EXPECT_TRUE(renderer->render(**target, {}));
  // This same target could not be read at the start, so success here shows that the frame after
  // the refusals really was drawn.
  EXPECT_TRUE(renderer->read_back(**target));
}

// A plain TEST, since looking up embedded words needs neither a device nor a renderer.
TEST(EmbeddedShaders, AreFoundByName) {
  for (const char* name : {"mesh_vertex", "unlit_fragment", "line_vertex", "line_fragment",
                           "grid_vertex", "grid_fragment"}) {
    auto words = embedded_shader(name);
    ASSERT_TRUE(words) << name;
    // A SPIR-V header is five words long, so more than five means that instructions follow. Being
    // fatal, it also protects the access to the first word.
    ASSERT_GT(words->size(), 5u);
    EXPECT_EQ((*words)[0], 0x07230203u) << name << " starts with the SPIR-V magic number";
  }
  // Shaders are known by their bare name; a file extension must not match.
  EXPECT_FALSE(embedded_shader("unlit_fragment.wgsl"));
}

}  // namespace
}  // namespace renderer::testing
