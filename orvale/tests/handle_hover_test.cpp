// The part of a window control handle's bar under the beam, with its zones' edges, the beams
// that do not count, and the curvature track's knob.

#include <gtest/gtest.h>

#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "engine_scene/transform.h"
#include "plugins/openxr_controller/handle_hover.h"

namespace orvale::plugins::openxr_controller {
namespace {

struct HoverCase {
  const char* name;
  glm::vec2 at;  // where on the bar the beam is aimed, in its local frame
  std::optional<HandlePart> part;
};

// Move also covers what the other zones leave of the bar: the stretch between rotate and
// curvature, and the right end past the track. Past the ends (0.29) or the upper edge (0.06) there
// is no part.
const HoverCase kCases[] = {
    {"move grip", {-0.19f, 0.0f}, HandlePart::Move},
    {"move zone's outer edge", {-0.228f, 0.04f}, HandlePart::Move},
    {"rotate grip", {-0.115f, 0.0f}, HandlePart::Rotate},
    {"rotate zone's inner edge", {-0.078f, -0.04f}, HandlePart::Rotate},
    {"between rotate and curvature", {-0.05f, 0.0f}, HandlePart::Move},
    {"curvature track", {0.115f, 0.0f}, HandlePart::Curvature},
    {"curvature track's start", {-0.019f, 0.0f}, HandlePart::Curvature},
    {"bar's right end", {0.27f, 0.0f}, HandlePart::Move},
    {"bar's left end", {-0.27f, 0.0f}, HandlePart::Move},
    {"beyond the bar's end", {0.29f, 0.0f}, std::nullopt},
    {"above the bar", {0.0f, 0.06f}, std::nullopt},
};

TEST(HandleHover, FindsThePartUnderTheBeam) {
  // Turned and doubled: the zones follow the handle's own frame.
  const glm::quat turn = glm::angleAxis(0.6f, glm::normalize(glm::vec3(0.2f, 1, 0.1f)));
  const engine::Transform handle{glm::vec3(0.3f, 1.2f, -2.0f), turn, glm::vec3(2.0f)};
  const glm::mat4 world_from_handle = handle.compute_matrix();
  const glm::vec3 origin(0.0f, 1.5f, 0.5f);
  for (const HoverCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The aim point is taken to the world with w = 1, so the handle's position, turn and scale all
    // apply to it.
    const glm::vec3 target = glm::vec3(world_from_handle * glm::vec4(c.at, 0.0f, 1.0f));
    const auto hover =
        beam_handle_hover({origin, glm::normalize(target - origin)}, world_from_handle);
    ASSERT_EQ(hover.has_value(), c.part.has_value());
    if (!hover) continue;
    EXPECT_EQ(hover->part, *c.part);
    // x is in the bar's own frame but the distance in the world's. With the scale of 2 the move
    // grip lies 0.38 from the handle's centre, and x still reads -0.19.
    EXPECT_NEAR(hover->x, c.at.x, 1e-4f);
    EXPECT_NEAR(hover->distance, glm::length(target - origin), 1e-4f);
  }
}

TEST(HandleHover, BeamsAlongThePlaneOrTooCloseDoNotCount) {
  const glm::mat4 handle = engine::Transform::from_xyz(0, 0, -1).compute_matrix();
  EXPECT_FALSE(beam_handle_hover({glm::vec3(-1, 0, -1), glm::vec3(1, 0, 0)}, handle));
  EXPECT_FALSE(beam_handle_hover({glm::vec3(0, 0, -0.96f), glm::vec3(0, 0, -1)}, handle));
  EXPECT_FALSE(beam_handle_hover({glm::vec3(0, 0, -1.5f), glm::vec3(0, 0, -1)}, handle))
      << "behind the beam";
  EXPECT_TRUE(beam_handle_hover({glm::vec3(0, 0, -0.9f), glm::vec3(0, 0, -1)}, handle));
}

// The knob runs from -0.005 to 0.235, that is -0.005 + 0.24 * curvature, so 0.5 gives 0.115. Both
// directions are limited at the ends: a beam at -0.019, still on the track's zone, yields a
// curvature of 0.
TEST(CurvatureTrack, KnobAndCurvatureFollowEachOther) {
  EXPECT_NEAR(knob_position(0.5f), 0.115f, 1e-6f);
  EXPECT_NEAR(knob_position(0.0f), -0.005f, 1e-6f);
  EXPECT_NEAR(knob_position(1.0f), 0.235f, 1e-6f);
  EXPECT_NEAR(knob_position(3.0f), 0.235f, 1e-6f);
  EXPECT_NEAR(curvature_at(0.235f), 1.0f, 1e-6f);
  EXPECT_NEAR(curvature_at(0.3f), 1.0f, 1e-6f);
  EXPECT_NEAR(curvature_at(-0.005f), 0.0f, 1e-6f);
  EXPECT_NEAR(curvature_at(-0.1f), 0.0f, 1e-6f);
  EXPECT_NEAR(curvature_at(knob_position(0.3f)), 0.3f, 1e-6f);
}

}  // namespace
}  // namespace orvale::plugins::openxr_controller
