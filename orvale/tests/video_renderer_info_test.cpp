// A display panel's record and its curved mesh.

#include "data/video_renderer_info.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "data/curved_panel_mesh.h"
#include "desktop_testing/fake_monitor_source.h"
#include "desktop_testing/fake_window_source.h"

namespace orvale::data {
namespace {

struct GridCase {
  float width, height, curvature;
  std::size_t rows, columns;
};

TEST(CurvedPanelMesh, GridFollowsTheSizeAndTheBend) {
  const GridCase cases[] = {
      {2.0f, 1.125f, 0.0f, 11, 4},   // flat: columns from a bend of 0.1, at least 4
      {2.0f, 1.125f, 0.5f, 11, 10},  //
      {8.0f, 4.5f, 1.0f, 45, 64},    // at most 64 columns
      {0.05f, 0.05f, 1.0f, 1, 4},    // at least one row
      {2.0f, 1.0f, 3.0f, 10, 20},    // the bend is clamped to 1
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " bent " << c.curvature);
    const engine::Mesh mesh = build_curved_panel_mesh(c.width, c.height, c.curvature);
    EXPECT_TRUE(mesh.validate());
    EXPECT_EQ(mesh.positions.size(), (c.rows + 1) * (c.columns + 1));
    EXPECT_EQ(mesh.triangle_count(), c.rows * c.columns * 2);
  }
}

TEST(CurvedPanelMesh, FlatPanelLiesInItsPlaneFacingMinusZ) {
  for (float curvature : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    const engine::Mesh mesh = build_curved_panel_mesh(2.0f, 1.0f, curvature);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
      EXPECT_EQ(mesh.positions[i].z, 0.0f);
      EXPECT_EQ(mesh.normals[i], glm::vec3(0.0f, 0.0f, -1.0f));
    }
    EXPECT_EQ(mesh.positions.front(), glm::vec3(-1.0f, -0.5f, 0.0f));
    EXPECT_EQ(mesh.positions.back(), glm::vec3(1.0f, 0.5f, 0.0f));
  }
}

TEST(CurvedPanelMesh, BentPanelLiesOnItsArcWithTheFirstRowAtMinusY) {
  const float width = 2.0f, height = 1.0f;
  const engine::Mesh mesh = build_curved_panel_mesh(width, height, 0.5f);
  const float radius = width / (0.5f * std::numbers::pi_v<float>);
  const glm::vec3 centre{0.0f, 0.0f, -radius};
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const glm::vec3 p = mesh.positions[i];
    EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z - centre.z)), radius, 1e-5f);
    EXPECT_LE(p.z, 0.0f);
    EXPECT_NEAR(glm::length(mesh.normals[i]), 1.0f, 1e-6f);
    // Square to the surface: along the radius, pointing at the arc's centre.
    EXPECT_NEAR(glm::length(glm::cross(mesh.normals[i], centre - glm::vec3(p.x, 0.0f, p.z))), 0.0f,
                1e-5f);
    EXPECT_GT(glm::dot(mesh.normals[i], centre - glm::vec3(p.x, 0.0f, p.z)), 0.0f);
  }
  // Half a turn of bend over the width: the edges are a quarter turn apart.
  EXPECT_NEAR(glm::dot(mesh.normals.front(), mesh.normals[10]), 0.0f, 1e-6f);
  EXPECT_EQ(mesh.uvs.front(), glm::vec2(0.0f, 0.0f));
  EXPECT_EQ(mesh.positions.front().y, -0.5f);
  EXPECT_EQ(mesh.uvs.back(), glm::vec2(1.0f, 1.0f));
  // The middle column of the middle row is the panel's centre.
  EXPECT_NEAR(glm::length(mesh.positions[5 * 11 + 5]), 0.0f, 1e-6f);
}

TEST(CurvedPanelMesh, TrianglesFaceWhereTheNormalsPoint) {
  for (float curvature : {0.0f, 0.7f}) {
    const engine::Mesh mesh = build_curved_panel_mesh(1.6f, 0.9f, curvature);
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
      const glm::vec3 a = mesh.positions[mesh.indices[t]];
      const glm::vec3 b = mesh.positions[mesh.indices[t + 1]];
      const glm::vec3 c = mesh.positions[mesh.indices[t + 2]];
      const glm::vec3 facing = glm::cross(b - a, c - a);
      ASSERT_GT(glm::dot(facing, mesh.normals[mesh.indices[t]]), 0.0f) << "triangle " << t / 3;
    }
  }
}

desktop::MonitorInfo monitor(std::uint32_t id, std::string name, std::uint32_t width,
                             std::uint32_t height) {
  desktop::MonitorInfo m;
  m.id = id;
  m.device_name = std::move(name);
  m.width = width;
  m.height = height;
  return m;
}

class VideoRendererInfoTest : public ::testing::Test {
 protected:
  VideoRendererInfoTest() { monitors_.monitors = {monitor(0x80000001, "DP-1", 3840, 2160)}; }

  VideoRendererInfo info_for(const common_kvo::RenderingWindow& window, bool curved,
                             float curvature) {
    return video_renderer_info_for_target(images_.reserve_handle(), meshes_, window, curved, 15.0f,
                                          curvature, targets_, out_);
  }

  static common_kvo::RenderingWindow display(std::uint32_t id, std::uint32_t width,
                                             std::uint32_t height) {
    common_kvo::RenderingWindow window;
    window.id = id;
    window.name = "DP-1";
    window.width = width;
    window.height = height;
    return window;
  }

  desktop::testing::FakeMonitorSource monitors_;
  desktop::testing::FakeWindowSource windows_;
  capture_targets::CaptureTargets targets_{monitors_, windows_};
  engine::Assets<engine::Image> images_;
  engine::Assets<engine::Mesh> meshes_;
  std::ostringstream out_;
};

TEST_F(VideoRendererInfoTest, SizesTheCapturedDisplayAndAddsItsBentMesh) {
  const auto window = display(0x80000001, 3840, 2160);
  const VideoRendererInfo info = info_for(window, true, 0.3f);
  EXPECT_EQ(out_.str(),
            "Output frame size: 1920 x 1080, Rendering frame size: 3840 x 2160\n"
            "VideoDecoderSize: 2 x 1.125\n");
  EXPECT_EQ(info.rendering_window, window);
  EXPECT_EQ(info.rendering_size, glm::uvec2(1920, 1080));
  EXPECT_EQ(info.panel_size, glm::vec2(2.0f, 1.125f));
  EXPECT_EQ(info.curvature, 0.3f);
  EXPECT_TRUE(info.image.is_valid());
  ASSERT_NE(meshes_.get(info.mesh), nullptr);
  EXPECT_EQ(meshes_.get(info.mesh)->positions,
            build_curved_panel_mesh(2.0f, 1.125f, 0.3f).positions);
}

TEST_F(VideoRendererInfoTest, UncapturableDisplayKeepsItsOwnSize) {
  monitors_.monitors.clear();
  const VideoRendererInfo info = info_for(display(7, 1080, 1920), true, 0.3f);
  EXPECT_EQ(out_.str(), "Target not found for screen capture\nVideoDecoderSize: 1.125 x 2\n");
  EXPECT_EQ(info.rendering_size, glm::uvec2(1080, 1920));
  EXPECT_EQ(info.panel_size, glm::vec2(1.125f, 2.0f));
}

TEST_F(VideoRendererInfoTest, FlatPanelIgnoresTheGivenCurvature) {
  const VideoRendererInfo info = info_for(display(0x80000001, 3840, 2160), false, 0.8f);
  EXPECT_EQ(info.curvature, 0.0f);
  for (const glm::vec3& p : meshes_.get(info.mesh)->positions)
    EXPECT_EQ(p.z, 0.0f);
}

}  // namespace
}  // namespace orvale::data
