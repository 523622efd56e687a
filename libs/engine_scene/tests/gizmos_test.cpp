/*
 * Tests which line segments the gizmo calls store and how long they last. The first test uses a
 * Gizmos object directly; the second draws in Update and counts in Last, where the lines of the
 * running frame must be present.
 */
#include "engine_scene/gizmos.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine_scene/scene.h"

namespace engine {
namespace {

TEST(Gizmos, LinesPolylinesSpheresAndTheEnableFlag) {
  Gizmos gizmos;
  gizmos.line({0, 0, 0}, {1, 0, 0}, kWhite);
  const std::vector<glm::vec3> points{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  gizmos.polyline(points, kBlack);
  EXPECT_EQ(gizmos.lines().size(), 4u) << "one line and three segments";
  // Index 3 is the polyline's last segment, from its third point to its fourth.
  EXPECT_EQ(gizmos.lines()[3].from, glm::vec3(1, 1, 0));

  gizmos.clear();
  gizmos.sphere({0, 0, 0}, 2.0f, kWhite);
  // A sphere is drawn as three circles, and the ends of their segments lie on its surface.
  ASSERT_EQ(gizmos.lines().size(), 3u * Gizmos::kCircleSegments);
  for (const GizmoLine& line : gizmos.lines()) {
    EXPECT_NEAR(glm::length(line.from), 2.0f, 1e-5f);
    EXPECT_NEAR(glm::length(line.to), 2.0f, 1e-5f);
  }

  gizmos.clear();
  // While disabled, drawing calls store nothing.
  gizmos.config.enabled = false;
  gizmos.line({0, 0, 0}, {1, 0, 0}, kWhite);
  gizmos.polyline(points, kWhite);
  EXPECT_TRUE(gizmos.lines().empty());
}

TEST(Gizmos, KeptForTheFrameTheyWereDrawnIn) {
  App app;
  app.add_plugins(GizmoPlugin{});
  bool draw = true;
  std::size_t seen_in_last = 0;
  app.add_systems(Update, named("draw", [&draw](ResMut<Gizmos> gizmos) {
                    if (draw) gizmos->line({0, 0, 0}, {0, 1, 0}, kWhite);
                  }));
  app.add_systems(Last, named("count", [&seen_in_last](Res<Gizmos> gizmos) {
                    seen_in_last = gizmos->lines().size();
                  }));
  app.update();
  EXPECT_EQ(seen_in_last, 1u);
  app.update();
  EXPECT_EQ(seen_in_last, 1u) << "not piling up";
  // With nothing drawn, a count of 0 shows that the previous frame's line was cleared.
  draw = false;
  app.update();
  EXPECT_EQ(seen_in_last, 0u);
}

}  // namespace
}  // namespace engine
