#include "display_settings/layout_plan.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

TEST(PlanLayout, MovesTheLayoutToTheOriginAndSpansIt) {
  auto plan = plan_layout({{1, 0, 0, 1920, 1080}, {2, -1280, 200, 1280, 1024}});
  EXPECT_EQ(plan.placements,
            (std::vector<CrtcPlacement>{{1, 1280, 0, 1920, 1080}, {2, 0, 200, 1280, 1024}}));
  EXPECT_EQ(plan.screen, (Dimensions{3200, 1224}));
}

TEST(PlanLayout, KeepsALayoutThatStartsAtTheOrigin) {
  auto plan = plan_layout({{7, 0, 0, 2560, 1440}, {8, 2560, 0, 1920, 1080}});
  EXPECT_EQ(plan.placements[1].x, 2560);
  EXPECT_EQ(plan.screen, (Dimensions{4480, 1440}));
}

TEST(PlanLayout, OfNothingIsAnEmptyScreen) {
  auto plan = plan_layout({});
  EXPECT_TRUE(plan.placements.empty());
  EXPECT_EQ(plan.screen, (Dimensions{0, 0}));
}

}  // namespace
}  // namespace desktop
