// The beam's own panel hit against the ray cast on the panel's mesh: the same hits and misses,
// texture coordinates and distances, for flat and bent panels placed as the window manager
// places them.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "data/curved_panel_mesh.h"
#include "engine_scene/transform.h"
#include "plugins/openxr_controller/panel_hit.h"

namespace orvale::plugins::openxr_controller {
namespace {

struct Shape {
  glm::vec2 size;
  float curvature;
};

// A point of the panel's surface in its local frame, from where it sits across and up the panel.
glm::vec3 surface_point(const Shape& shape, glm::vec2 uv) {
  const float y = uv.y * shape.size.y - shape.size.y / 2;
  const float angle = shape.curvature * glm::pi<float>();
  if (angle < 0.0001f) return {uv.x * shape.size.x - shape.size.x / 2, y, 0.0f};
  const float radius = shape.size.x / angle;
  const float phi = (uv.x - 0.5f) * angle;
  return {radius * std::sin(phi), y, radius * std::cos(phi) - radius};
}

TEST(PanelHit, AgreesWithTheMeshRayCast) {
  const std::vector<Shape> shapes = {{{3.333f, 1.875f}, 0.0f},
                                     {{3.333f, 1.875f}, 0.5f},
                                     {{3.333f, 1.875f}, 1.0f},
                                     {{2.0f, 1.0f}, 0.25f}};
  const glm::quat half_turn = glm::angleAxis(glm::pi<float>(), glm::vec3(1, 0, 0));
  const std::vector<engine::Transform> placements = {
      engine::Transform::from_xyz(0, 1.6f, -5),
      {glm::vec3(0, 1.6f, -5), half_turn, glm::vec3(1)},
      {glm::vec3(1, 1, -4), glm::angleAxis(0.5f, glm::vec3(0, 1, 0)) * half_turn, glm::vec3(1)},
  };
  // Seen from the image's side: each target is what the beam meets first.
  const std::vector<glm::vec2> inside = {{0.5f, 0.5f}, {0.35f, 0.7f}, {0.65f, 0.2f}};
  // Beyond an edge: the beam may still meet the bent panel elsewhere, as the mesh says.
  const std::vector<glm::vec2> beyond = {{1.1f, 0.5f}, {0.5f, -0.1f}, {-0.2f, 1.2f}, {0.9f, 1.3f}};
  for (const Shape& shape : shapes) {
    const engine::Mesh mesh =
        data::build_curved_panel_mesh(shape.size.x, shape.size.y, shape.curvature);
    for (std::size_t p = 0; p < placements.size(); ++p) {
      const glm::mat4 world_from_panel = placements[p].compute_matrix();
      // 5 m out from the image's side, a little off its centre.
      const glm::vec3 viewer = glm::vec3(world_from_panel * glm::vec4(0.1f, -0.1f, -5.0f, 1.0f));
      const auto ray_to = [&](glm::vec2 uv) {
        const glm::vec3 target =
            glm::vec3(world_from_panel * glm::vec4(surface_point(shape, uv), 1.0f));
        return engine::Ray3d{viewer, glm::normalize(target - viewer)};
      };
      const auto check = [&](glm::vec2 uv, bool target_seen) {
        SCOPED_TRACE(testing::Message() << "curvature " << shape.curvature << ", placement " << p
                                        << ", towards (" << uv.x << ", " << uv.y << ")");
        const engine::Ray3d ray = ray_to(uv);
        const auto hit = beam_panel_hit(ray, world_from_panel, shape.size, shape.curvature);
        const auto cast = mesh.cast_ray(ray, world_from_panel);
        ASSERT_EQ(hit.has_value(), cast.has_value());
        if (target_seen) {
          ASSERT_TRUE(hit.has_value());
          EXPECT_NEAR(hit->uv.x, uv.x, 1e-4f);
          EXPECT_NEAR(hit->uv.y, uv.y, 1e-4f);
        }
        if (!hit) return;
        EXPECT_NEAR(hit->uv.x, cast->uv.x, 0.01f) << "the mesh's columns are chords";
        EXPECT_NEAR(hit->uv.y, cast->uv.y, 0.01f);
        EXPECT_NEAR(hit->distance, cast->distance, 0.01f * cast->distance);
      };
      for (glm::vec2 uv : inside)
        check(uv, true);
      for (glm::vec2 uv : beyond)
        check(uv, false);
    }
  }
}

TEST(PanelHit, AHalfCylinderIsMissedOutsideItsArc) {
  const glm::vec2 size{3.0f, 1.0f};
  const float radius = size.x / glm::pi<float>();
  // Across the circle's far half, which the half cylinder leaves open.
  const engine::Ray3d ray{glm::vec3(-10, 0, -1.5f * radius), glm::vec3(1, 0, 0)};
  EXPECT_FALSE(beam_panel_hit(ray, glm::mat4(1.0f), size, 1.0f));
  EXPECT_FALSE(data::build_curved_panel_mesh(size.x, size.y, 1.0f).cast_ray(ray, glm::mat4(1.0f)));
  // Across its near half: the nearer wall.
  const engine::Ray3d through{glm::vec3(-10, 0, -0.5f * radius), glm::vec3(1, 0, 0)};
  const auto hit = beam_panel_hit(through, glm::mat4(1.0f), size, 1.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_LT(hit->uv.x, 0.5f);
}

TEST(PanelHit, ABentPanelSeenFromBeyondItsCircleIsHitOnTheArc) {
  // The beam first crosses the circle's open half, then the panel.
  const engine::Ray3d ray{glm::vec3(0, 0, -5), glm::vec3(0, 0, 1)};
  const auto hit = beam_panel_hit(ray, glm::mat4(1.0f), {3.0f, 1.0f}, 1.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 5.0f, 1e-4f);
  EXPECT_NEAR(hit->uv.x, 0.5f, 1e-6f);
}

TEST(PanelHit, TooCloseOrSizelessIsNoHit) {
  const engine::Ray3d ray{glm::vec3(0, 0, 0.04f), glm::vec3(0, 0, -1)};
  EXPECT_FALSE(beam_panel_hit(ray, glm::mat4(1.0f), {2, 1}, 0.0f)) << "nearer than 0.05";
  const engine::Ray3d far{glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)};
  EXPECT_TRUE(beam_panel_hit(far, glm::mat4(1.0f), {2, 1}, 0.0f));
  EXPECT_FALSE(beam_panel_hit(far, glm::mat4(1.0f), {0, 1}, 0.0f));
  EXPECT_FALSE(beam_panel_hit(far, glm::mat4(1.0f), {2, 1e-8f}, 0.0f));
}

TEST(PanelHit, ThePointedPixelIsClampedOverTheLargerSize) {
  data::VideoRendererInfo panel;
  panel.rendering_window.width = 1920;
  panel.rendering_window.height = 1080;
  panel.rendering_size = {2560, 720};
  EXPECT_EQ(pointed_pixel({1.0f, {0.25f, 0.5f}}, panel), glm::vec2(640, 540));
  EXPECT_EQ(pointed_pixel({1.0f, {1.2f, -0.1f}}, panel), glm::vec2(2560, 0));
}

}  // namespace
}  // namespace orvale::plugins::openxr_controller
