// The display panel material drawn by the renderer: texture orientation and the rounded-corner
// cut.

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "gpu_fixture.h"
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
  float width;
  float height;
  float angle;

  glm::vec3 point(glm::vec2 uv) const {
    float radius = width / angle;
    float phi = (uv.x - 0.5f) * angle;
    return {radius * std::sin(phi), height * (0.5f - uv.y), radius * (1.0f - std::cos(phi))};
  }

  MeshData mesh(int columns, int rows) const {
    MeshData data;
    for (int j = 0; j <= rows; ++j) {
      for (int i = 0; i <= columns; ++i) {
        glm::vec2 uv{float(i) / columns, float(j) / rows};
        data.vertices.push_back({point(uv), {0.0f, 0.0f, 1.0f}, uv});
      }
    }
    auto at = [&](int i, int j) { return std::uint32_t(j * (columns + 1) + i); };
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < columns; ++i) {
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
  renderer::Material material = renderer_panel({0.1f, 16.0f / 9.0f}, *texture);
  Camera camera = look_at({0.0f, 0.0f, 2.6f}, {0.0f, 0.0f, 0.0f}, 45.0f, float(width) / height);
  MeshDraw draw_panel{*mesh, material};
  Image image = draw(width, height, {.camera = camera, .meshes = std::span(&draw_panel, 1)});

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
  static constexpr std::uint32_t width = 128, height = 72;

  Image draw_panel(const GpuPanelParams& params,
                   std::shared_ptr<renderer::Texture> texture = nullptr) {
    auto mesh = renderer->create_mesh(renderer::quad_mesh(2.0f, 2.0f));
    EXPECT_TRUE(mesh);
    Camera camera = flat_camera(1.0f, 1.0f);
    MeshDraw panel{*mesh, renderer_panel(params, std::move(texture))};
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

TEST_F(FlatPanelTest, AnSrgbTextureIsShownUnchanged) {
  auto pixels = solid_pixels(4, 4, {12, 200, 99, 255});
  auto texture = renderer->create_texture({4, 4, pixels}, VK_FORMAT_R8G8B8A8_SRGB);
  ASSERT_TRUE(texture);
  Image image = draw_panel({0.1f, 16.0f / 9.0f}, *texture);
  EXPECT_EQ(at(image, {0.5f, 0.5f}), (Rgba{12, 200, 99, 255}));
}

}  // namespace
}  // namespace orvale::plugins::gpu_panel_material
