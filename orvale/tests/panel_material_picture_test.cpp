// The display panel material drawn by the renderer: texture orientation, the rounded-corner cut
// and the cursor drawn over the picture.

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "desktop/capture.h"
#include "desktop_testing/cursor_blend.h"
#include "gpu_fixture.h"
#include "plugins/gpu_capture/cursor_overlay.h"
#include "plugins/gpu_panel_material/gpu_panel_material.h"

namespace orvale::plugins::gpu_panel_material {
namespace {

using namespace renderer::testing;
using renderer::Camera;
using renderer::Image;
using renderer::MeshData;
using renderer::MeshDraw;

// A panel of width w and height h bent into an arc of `angle` radians about a vertical axis
// behind it; texture coordinate (0, 0) at its top-left corner.
struct CurvedPanel {
  // Measured along the arc, not straight across: width 2 at angle 1 gives radius 2 and about 1.92
  // between the side edges.
  float width;
  float height;
  // Must not be zero, since point() divides by it to get the radius.
  float angle;

  // The panel's middle is the origin and the sides bend towards +z. With width 2 and angle 1, uv.x
  // = 1 gives phi = 0.5, so x = 2 sin 0.5 = 0.96 and z = 2 (1 - cos 0.5) = 0.24. uv.y runs
  // downwards while y runs up, hence 0.5 - uv.y.
  glm::vec3 point(glm::vec2 uv) const {
    float radius = width / angle;
    float phi = (uv.x - 0.5f) * angle;
    return {radius * std::sin(phi), height * (0.5f - uv.y), radius * (1.0f - std::cos(phi))};
  }

  // Samples point() on a grid with one more vertex than cells each way: 24 by 4 cells give 25 * 5
  // = 125 vertices and 24 * 4 * 6 = 576 indices.
  MeshData mesh(int columns, int rows) const {
    MeshData data;
    for (int j = 0; j <= rows; ++j) {
      for (int i = 0; i <= columns; ++i) {
        // The cast comes before the division; in integers the quotient would be 0 up to the last
        // column.
        glm::vec2 uv{float(i) / columns, float(j) / rows};
        data.vertices.push_back({point(uv), {0.0f, 0.0f, 1.0f}, uv});
      }
    }
    // Follows the order in which the vertices were pushed, row by row with columns + 1 to a row;
    // changing either loop above means changing this too.
    auto at = [&](int i, int j) { return std::uint32_t(j * (columns + 1) + i); };
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < columns; ++i) {
        // Two triangles per cell, both counter-clockwise seen from +z, the side the test's camera
        // looks from.
        data.indices.insert(data.indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j),
                                                 at(i + 1, j + 1), at(i + 1, j)});
      }
    }
    return data;
  }
};

bool opaque(Rgba c) {
  return c[3] == 255;
}

using PanelMaterialTest = GpuTest;

TEST_F(PanelMaterialTest, CurvedPanelShowsItsTextureUprightWithRoundCorners) {
  constexpr std::uint32_t width = 192, height = 128;
  CurvedPanel panel{2.0f, 1.125f, 1.0f};
  auto mesh = renderer->create_mesh(panel.mesh(24, 4));
  ASSERT_TRUE(mesh) << mesh.error().message;
  auto pixels = quadrant_pixels(64, 36);
  auto texture = renderer->create_texture({64, 36, pixels});
  ASSERT_TRUE(texture) << texture.error().message;
  // The aspect given to the material matches the mesh, 2 / 1.125 = 16 / 9.
  renderer::Material material = renderer_panel({0.1f, 16.0f / 9.0f}, *texture);
  Camera camera = look_at({0.0f, 0.0f, 2.6f}, {0.0f, 0.0f, 0.0f}, 45.0f, float(width) / height);
  MeshDraw draw_panel{*mesh, material};
  Image image = draw(width, height, {.camera = camera, .meshes = std::span(&draw_panel, 1)});

  // Goes through the same curve and camera as the drawing, so a texture coordinate is looked up
  // where the bent panel shows it.
  auto at = [&](glm::vec2 uv) {
    return pixel_at(image, project(camera, panel.point(uv), width, height));
  };
  EXPECT_EQ(at({0.25f, 0.25f}), red) << "top-left quadrant";
  EXPECT_EQ(at({0.75f, 0.25f}), green) << "top-right quadrant";
  EXPECT_EQ(at({0.25f, 0.75f}), blue) << "bottom-left quadrant";
  EXPECT_EQ(at({0.75f, 0.75f}), yellow) << "bottom-right quadrant";
  for (glm::vec2 corner : {glm::vec2{0.01f, 0.02f}, glm::vec2{0.99f, 0.02f},
                           glm::vec2{0.01f, 0.98f}, glm::vec2{0.99f, 0.98f}}) {
    EXPECT_EQ(at(corner), transparent) << "corner " << corner.x << "," << corner.y;
  }
  // Two quadrants meet at these points, so the check is on alpha and leaves the colour open.
  for (glm::vec2 edge : {glm::vec2{0.5f, 0.02f}, glm::vec2{0.02f, 0.5f}, glm::vec2{0.5f, 0.98f},
                         glm::vec2{0.98f, 0.5f}}) {
    EXPECT_TRUE(opaque(at(edge))) << "edge centre " << edge.x << "," << edge.y << " "
                                  << describe(at(edge));
  }
}

// A flat panel that fills the target exactly, so pixel (x, y) shows uv ((x + .5) / W, (y + .5) /
// H).
class FlatPanelTest : public GpuTest {
 protected:
  // 16:9, as the aspect in most of the parameters below. The quad itself is a 2 by 2 square
  // stretched over the target, so the material learns the panel's shape from its parameters.
  static constexpr std::uint32_t width = 128, height = 72;

  Image draw_panel(const GpuPanelParams& params,
                   std::shared_ptr<renderer::Texture> texture = nullptr,
                   std::shared_ptr<renderer::Texture> cursor = nullptr) {
    auto mesh = renderer->create_mesh(renderer::quad_mesh(2.0f, 2.0f));
    EXPECT_TRUE(mesh);
    Camera camera = flat_camera(1.0f, 1.0f);
    MeshDraw panel{*mesh, renderer_panel(params, std::move(texture), std::move(cursor))};
    return draw(width, height, {.camera = camera, .meshes = std::span(&panel, 1)});
  }
  static Rgba at(const Image& image, glm::vec2 uv) {
    return pixel_at(image, uv * glm::vec2(width, height));
  }
};

struct CornerCase {
  const char* name;
  GpuPanelParams params;
  glm::vec2 uv;
  bool kept;
};

TEST_F(FlatPanelTest, CornerCutFollowsRadiusAndAspect) {
  constexpr float wide = 16.0f / 9.0f;
  // In panel heights, uv (0.04, 0.08) is (0.071, 0.08), 0.035 from a corner centre at (0.1, 0.1)
  // and so within radius 0.1; uv (0.012, 0.02) is (0.021, 0.02), 0.112 away and outside it.
  const CornerCase cases[] = {
      {"no radius keeps the corner", {0.0f, wide}, {0.002f, 0.005f}, true},
      {"negative radius keeps the corner", {-0.3f, wide}, {0.002f, 0.005f}, true},
      {"radius 0.1 cuts the corner texel", {0.1f, wide}, {0.002f, 0.005f}, false},
      {"radius 0.1 keeps the top edge centre", {0.1f, wide}, {0.5f, 0.005f}, true},
      {"radius 0.1 keeps a point just inside the arc", {0.1f, wide}, {0.04f, 0.08f}, true},
      {"radius 0.1 cuts a point just outside the arc", {0.1f, wide}, {0.012f, 0.02f}, false},
      {"huge radius gives a round end: middle kept", {10.0f, wide}, {0.02f, 0.5f}, true},
      {"huge radius gives a round end: off-middle cut", {10.0f, wide}, {0.02f, 0.1f}, false},
      {"huge radius leaves the centre", {10.0f, wide}, {0.5f, 0.5f}, true},
      // Aspect 0 or below counts as 0.0001: the corners shrink to nothing and the panel shows.
      {"zero aspect keeps the panel", {0.1f, 0.0f}, {0.25f, 0.5f}, true},
      {"negative aspect keeps the panel", {0.1f, -2.0f}, {0.75f, 0.5f}, true},
  };
  for (const CornerCase& c : cases) {
    Image image = draw_panel(c.params);
    Rgba seen = at(image, c.uv);
    if (c.kept) {
      EXPECT_EQ(seen, white) << c.name << " (fallback image is white)";
    } else {
      EXPECT_EQ(seen, transparent) << c.name;
    }
  }
}

// Sampling decodes sRGB, so the bytes come back only if drawing encodes them again. The values lie
// between 0 and 255 because those two ends would survive a missing or doubled conversion.
TEST_F(FlatPanelTest, AnSrgbTextureIsShownUnchanged) {
  auto pixels = solid_pixels(4, 4, {12, 200, 99, 255});
  auto texture = renderer->create_texture({4, 4, pixels}, VK_FORMAT_R8G8B8A8_SRGB);
  ASSERT_TRUE(texture);
  Image image = draw_panel({0.1f, 16.0f / 9.0f}, *texture);
  EXPECT_EQ(at(image, {0.5f, 0.5f}), (Rgba{12, 200, 99, 255}));
}

// A picture of distinct texels (B, G, R, X as captured) and a cursor of opaque, translucent and
// clear texels (premultiplied ARGB as XFixes gives it).
std::vector<std::byte> captured_picture(std::uint32_t width, std::uint32_t height) {
  std::vector<std::byte> bytes(std::size_t{width} * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::byte* texel = &bytes[(std::size_t{y} * width + x) * 4];
      texel[0] = std::byte(x * 2);
      texel[1] = std::byte(y * 3);
      // Wraps around: at x = 127, y = 71 the product is 990, stored as 222. The two channels above
      // stay in range at 128 by 72, with 254 and 213 at most.
      texel[2] = std::byte((x + y) * 5);
      texel[3] = std::byte(0);  // what an X server leaves
    }
  }
  return bytes;
}

desktop::CursorImage test_cursor() {
  desktop::CursorImage cursor{.width = 12, .height = 10, .hot_x = 2, .hot_y = 3, .argb = {}};
  for (std::uint32_t y = 0; y < cursor.height; ++y) {
    for (std::uint32_t x = 0; x < cursor.width; ++x) {
      const bool edge = x == 0 || y == 0 || x == cursor.width - 1 || y == cursor.height - 1;
      // Tested before the edge, which it overlaps: the bottom-right 3 by 3 texels are clear, the
      // corner included.
      if (x >= 9 && y >= 7) {
        cursor.argb.push_back(0x00000000);  // clear
      } else if (edge) {
        cursor.argb.push_back(0xff000000);  // opaque black
      } else if (x < 5) {
        cursor.argb.push_back(0xffffffff);  // opaque white
      } else {
        // Adds y to each colour channel and leaves alpha at 0x80. Row 8 gives 0x80482818; no
        // channel exceeds alpha, as premultiplied colour requires.
        cursor.argb.push_back(0x80402010 + y * 0x00010101);  // half covered
      }
    }
  }
  return cursor;
}

// Copies the pixels out, since the picture they belong to ends with this function.
std::vector<std::byte> cursor_bytes(const desktop::CursorImage& cursor) {
  const engine::Image picture = gpu_capture::cursor_picture(cursor);
  return std::vector<std::byte>(
      reinterpret_cast<const std::byte*>(picture.pixels.data()),
      reinterpret_cast<const std::byte*>(picture.pixels.data()) + picture.pixels.size());
}

TEST_F(FlatPanelTest, TheCursorLooksAsWhenBlendedIntoTheFrame) {
  const auto picture_bytes = captured_picture(width, height);
  // Declared opaque because the captured fourth byte is 0 and must not count as transparency.
  auto picture = renderer->create_texture(width, height, VK_FORMAT_B8G8R8A8_SRGB,
                                          renderer::TextureAlpha::opaque);
  ASSERT_TRUE(picture) << picture.error().message;
  ASSERT_TRUE(renderer->upload(**picture, {width, height, picture_bytes}));
  const desktop::CursorImage cursor = test_cursor();
  const auto bytes = cursor_bytes(cursor);
  // UNORM, unlike the picture: the cursor's bytes reach the shader without sRGB decoding.
  auto cursor_texture =
      renderer->create_texture({cursor.width, cursor.height, bytes}, VK_FORMAT_B8G8R8A8_UNORM);
  ASSERT_TRUE(cursor_texture) << cursor_texture.error().message;

  struct Case {
    const char* name;
    std::optional<desktop::CursorPlace> place;
  };
  // A place gives the hot spot and the frame's size. With the hot spot at (2, 3), place (124, 70)
  // puts the cursor's corner at (122, 67), past the right and bottom edges with its 12 by 10
  // texels, and place (0, 1) puts it at (-2, -2).
  const Case cases[] = {
      {"hidden: the picture alone", std::nullopt},
      {"cut by the right and bottom edges", desktop::CursorPlace{124, 70, width, height}},
      {"cut by the left and top edges", desktop::CursorPlace{0, 1, width, height}},
      {"inside", desktop::CursorPlace{40, 20, width, height}},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, or the cursors of earlier cases would stay in the expected
    // frame.
    std::vector<std::byte> expected = picture_bytes;
    if (c.place) {
      desktop::testing::blend_cursor(expected, width, height,
                                     {c.place->x - cursor.hot_x, c.place->y - cursor.hot_y,
                                      cursor.width, cursor.height, cursor.argb});
    }
    // Radius 0 leaves the corners uncut, so the whole frame can be compared.
    GpuPanelParams params{0.0f, 16.0f / 9.0f};
    params.cursor = gpu_capture::cursor_rectangle(&cursor, c.place);
    const Image image = draw_panel(params, *picture, *cursor_texture);
    int wrong = 0;
    std::string first;
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        const std::byte* want = &expected[(std::size_t{y} * width + x) * 4];
        const Rgba seen = image.pixel(x, y);
        // The expected bytes are in B, G, R order and the image in R, G, B; alpha must be 255
        // although the capture holds 0.
        const Rgba wanted{std::to_integer<std::uint8_t>(want[2]),
                          std::to_integer<std::uint8_t>(want[1]),
                          std::to_integer<std::uint8_t>(want[0]), 255};
        bool near = true;
        for (int i = 0; i < 4; ++i)
          near = near && std::abs(int(seen[i]) - int(wanted[i])) <= 2;
        if (near) continue;
        // Counts the pixels more than 2 off in some channel but describes just the first, so a bad
        // frame gives one message instead of up to 9216.
        if (wrong++ == 0) {
          first = fmt::format("({}, {}) shows {}, the blended frame {}", x, y, describe(seen),
                              describe(wanted));
        }
      }
    }
    EXPECT_EQ(wrong, 0) << c.name << ": " << first;
  }
}

TEST(CursorRectangle, PlacesThePictureByItsHotSpotInTextureCoordinates) {
  const desktop::CursorImage cursor = test_cursor();
  // The corner is the place less the hot spot, over the frame: (42 - 2) / 100 and (23 - 3) / 50,
  // both 0.40. The size is 12 / 100 and 10 / 50.
  const std::array<float, 4> placed =
      gpu_capture::cursor_rectangle(&cursor, desktop::CursorPlace{42, 23, 100, 50});
  EXPECT_FLOAT_EQ(placed[0], 0.40f);
  EXPECT_FLOAT_EQ(placed[1], 0.40f);
  EXPECT_FLOAT_EQ(placed[2], 0.12f);
  EXPECT_FLOAT_EQ(placed[3], 0.20f);
  // An all-zero rectangle means no cursor. A frame of width 0 gives it too, where dividing by the
  // width would have no usable result.
  const std::array<float, 4> none{0.0f, 0.0f, 0.0f, 0.0f};
  EXPECT_EQ(gpu_capture::cursor_rectangle(&cursor, std::nullopt), none) << "no place";
  EXPECT_EQ(gpu_capture::cursor_rectangle(nullptr, desktop::CursorPlace{1, 1, 10, 10}), none)
      << "no picture";
  EXPECT_EQ(gpu_capture::cursor_rectangle(&cursor, desktop::CursorPlace{1, 1, 0, 10}), none)
      << "no frame";
}

}  // namespace
}  // namespace orvale::plugins::gpu_panel_material
