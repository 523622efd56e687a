// The solid shapes: whole and valid, of the asked size and tessellation, every triangle facing
// out, and hit by rays where their surfaces are.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine_scene/mesh.h"

namespace engine {
namespace {

// Every triangle's front (counter-clockwise) faces away from the point inside.
::testing::AssertionResult faces_out(const Mesh& mesh, glm::vec3 (*inside)(glm::vec3)) {
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const glm::vec3 a = mesh.positions[mesh.indices[i]];
    const glm::vec3 b = mesh.positions[mesh.indices[i + 1]];
    const glm::vec3 c = mesh.positions[mesh.indices[i + 2]];
    const glm::vec3 centre = (a + b + c) / 3.0f;
    // The cross product points to the side from which a, b, c run counter-clockwise, so its dot
    // product with the way out from the inside point is positive for a good triangle. Comparing
    // with <= 0 also rejects a triangle without area, whose cross product is zero.
    if (glm::dot(glm::cross(b - a, c - a), centre - inside(centre)) <= 0)
      return ::testing::AssertionFailure() << "triangle " << i / 3 << " faces in";
  }
  return ::testing::AssertionSuccess();
}

glm::vec3 origin(glm::vec3) {
  return glm::vec3(0);
}
// On the cylinder's axis, level with the point, for the wall; the centre for the ends.
glm::vec3 axis_of(glm::vec3 p) {
  // The 1.5 is half the height of the cylinder tested below and must change with it. A level axis
  // point would fail on the ends: from (0, 1.5, 0) to a centroid on the top the way lies within
  // the end's plane, and its dot product with the normal is 0.
  return std::abs(std::abs(p.y) - 1.5f) < 1e-5f ? glm::vec3(0) : glm::vec3(0, p.y, 0);
}

TEST(MeshShapes, CuboidHasItsSizeAndFacesOut) {
  const Mesh box = Mesh::cuboid({0.52f, 0.075f, 0.008f});
  ASSERT_TRUE(box.validate().has_value());
  // Six faces of two triangles each.
  EXPECT_EQ(box.triangle_count(), 12u);
  const Aabb bounds = *box.compute_aabb();
  EXPECT_NEAR(bounds.half_extents.x, 0.26f, 1e-6f);
  EXPECT_NEAR(bounds.half_extents.y, 0.0375f, 1e-6f);
  EXPECT_NEAR(bounds.half_extents.z, 0.004f, 1e-6f);
  EXPECT_TRUE(faces_out(box, origin));
  const auto hit = box.cast_ray({glm::vec3(0.1f, 0, 1), glm::vec3(0, 0, -1)}, glm::mat4(1.0f));
  ASSERT_TRUE(hit.has_value());
  // The ray starts at z = 1 and meets the front face at z = 0.004.
  EXPECT_NEAR(hit->distance, 0.996f, 1e-5f);
  EXPECT_NEAR(hit->normal.z, 1.0f, 1e-6f);
}

TEST(MeshShapes, CylinderIsRoundAlongYAndClosed) {
  const Mesh beam = Mesh::cylinder(1.0f, 3.0f, 32);
  ASSERT_TRUE(beam.validate().has_value());
  // 64 triangles in the wall and 32 on each end make 128.
  EXPECT_EQ(beam.triangle_count(), 4u * 32u) << "two a side, one a side on each end";
  for (std::size_t i = 0; i < beam.positions.size(); ++i) {
    const glm::vec3 p = beam.positions[i];
    EXPECT_LE(std::abs(p.y), 1.5f + 1e-6f);
    const float round = std::hypot(p.x, p.z);
    // A vertex lies on the rim or exactly on the axis, as the middle of an end does.
    EXPECT_TRUE(std::abs(round - 1.0f) < 1e-5f || round == 0.0f) << "vertex " << i;
  }
  EXPECT_TRUE(faces_out(beam, axis_of));
  const auto side = beam.cast_ray({glm::vec3(5, 0.3f, 0), glm::vec3(-1, 0, 0)}, glm::mat4(1.0f));
  ASSERT_TRUE(side.has_value());
  // The wall is made of flat strips that dip inside the circle, to cos(pi / 32) = 0.995 of the
  // radius midway, so the distance may exceed 4 by about 0.005. The ends are flat, hence the
  // tighter tolerance there.
  EXPECT_NEAR(side->distance, 4.0f, 0.01f);
  const auto end = beam.cast_ray({glm::vec3(0.2f, 5, 0), glm::vec3(0, -1, 0)}, glm::mat4(1.0f));
  ASSERT_TRUE(end.has_value());
  EXPECT_NEAR(end->distance, 3.5f, 1e-5f);
}

TEST(MeshShapes, IcosphereLiesOnItsSphere) {
  const Mesh tip = Mesh::icosphere(0.025f, 5);
  ASSERT_TRUE(tip.validate().has_value());
  // Each of the five subdivisions splits a triangle into four, and 4^5 = 1024.
  EXPECT_EQ(tip.triangle_count(), 20u * 1024u);
  // A closed surface with F triangles and shared corners has F / 2 + 2 vertices: 20480 / 2 + 2 =
  // 10242. Duplicates along the seams would raise the count.
  EXPECT_EQ(tip.positions.size(), 10u * 1024u + 2u) << "no vertex twice";
  for (std::size_t i = 0; i < tip.positions.size(); ++i) {
    ASSERT_NEAR(glm::length(tip.positions[i]), 0.025f, 1e-7f) << "vertex " << i;
    ASSERT_NEAR(glm::dot(tip.normals[i], tip.positions[i] / 0.025f), 1.0f, 1e-5f);
  }
  EXPECT_TRUE(faces_out(tip, origin));
  EXPECT_EQ(Mesh::icosphere(1.0f, 0).triangle_count(), 20u);
  EXPECT_TRUE(faces_out(Mesh::icosphere(1.0f, 0), origin));
}

}  // namespace
}  // namespace engine
