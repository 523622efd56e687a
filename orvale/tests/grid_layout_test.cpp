// The placement of one grid cell, the grid shape of a number of displays, the rows of panels and
// the basic-mode curvature steps: pure rules, checked against worked figures.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "data/basic_mode.h"
#include "plugins/rendering_window_manager/grid_layout.h"
#include "plugins/rendering_window_manager/panel_rows.h"

namespace orvale::plugins::rendering_window_manager {
namespace {

using common_kvo::RenderingWindow;

// With a base size of 25, the default 1920 x 1080 gives the panel of 3.3333335 by 1.8750001 that
// the expected figures below are built on.
RenderingWindow display(std::uint32_t width = 1920, std::uint32_t height = 1080) {
  RenderingWindow window;
  window.width = width;
  window.height = height;
  return window;
}

// The turn stands on the right of the product, so it is applied first, about the panel's own y
// axis, and the base orientation afterwards.
glm::quat turned(float angle) {
  return panel_base_orientation() * glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f));
}

void expect_near(glm::vec3 seen, glm::vec3 expected, const std::string& name) {
  EXPECT_NEAR(seen.x, expected.x, 1e-5f) << name;
  EXPECT_NEAR(seen.y, expected.y, 1e-5f) << name;
  EXPECT_NEAR(seen.z, expected.z, 1e-5f) << name;
}

void expect_turn(glm::quat seen, glm::quat expected, const std::string& name) {
  // A quaternion and its negative describe the same rotation, so the sign of the dot product is
  // dropped; a magnitude of 1 means equal turns.
  EXPECT_NEAR(std::abs(glm::dot(seen, expected)), 1.0f, 1e-6f) << name;
}

const GridStyle fixed{.base_size = 25.0f};

TEST(GridCellPlacement, TheFixedGridOfFourInTwoColumnsIsFlat) {
  // Cells fill a row before the next one starts, so index 2 is column 0 of row 1. A column step is
  // 3.3333335 + 0.1 and a row step 1.8750001 + 0.05, downwards.
  const float x[] = {0.0f, 3.4333334f, 0.0f, 3.4333334f};
  const float y[] = {0.0f, 0.0f, -1.9250001f, -1.9250001f};
  for (std::int32_t i = 0; i < 4; ++i) {
    const CellPlacement placement =
        grid_cell_placement(fixed, {.index = i, .displays = 4, .columns = 2}, display());
    EXPECT_FLOAT_EQ(placement.translation.x, x[i]) << i;
    EXPECT_FLOAT_EQ(placement.translation.y, y[i]) << i;
    EXPECT_EQ(placement.translation.z, 0.0f) << i;
    EXPECT_EQ(placement.rotation, panel_base_orientation()) << i;
    EXPECT_EQ(placement.scale, glm::vec3(1.0f)) << i;
    EXPECT_EQ(placement.curvature, 0.0f) << i;
  }
}

TEST(GridCellPlacement, ThreeColumnsBendIntoAnArcTurningTheOuterOnesInwards) {
  const float width = 3.3333335f;
  const float step = width + 0.1f;
  const float outer = 1.0471976f;
  struct Cell {
    float x, z, angle;
  };
  // The outer centres, at x = 0.8333 and 6.0333, lie 2.6 to either side of the middle one at
  // 3.4333. The angle 1.0471976 is π/3, so each outer panel turns by 60°, in opposite directions.
  const Cell cells[] = {{width / 4.0f, 0.05f, -outer},
                        {step, -2.5f, 0.0f},
                        {2.0f * step - width / 4.0f, 0.05f, outer}};
  for (std::int32_t i = 0; i < 3; ++i) {
    const CellPlacement placement =
        grid_cell_placement(fixed, {.index = i, .displays = 3, .columns = 3}, display());
    const std::string name = "cell " + std::to_string(i);
    expect_near(placement.translation, {cells[i].x, 0.0f, cells[i].z}, name);
    expect_turn(placement.rotation, turned(cells[i].angle), name);
  }
}

TEST(GridCellPlacement, NativeHeadTrackingKeepsTheGridFlatWithNarrowGaps) {
  GridStyle native = fixed;
  // Without this flag three columns would bend into the arc of the test above. It also narrows the
  // gaps from 0.1 and 0.05 to 0.02 and 0.01: index 5 is column 2 of row 1, at x = 6.7067 and y =
  // -1.885.
  native.native_3dof = true;
  for (std::int32_t i = 0; i < 6; ++i) {
    const CellPlacement placement =
        grid_cell_placement(native, {.index = i, .displays = 6, .columns = 3}, display());
    const float col = static_cast<float>(i % 3);
    const float row = static_cast<float>(i / 3);
    EXPECT_FLOAT_EQ(placement.translation.x, col * (3.3333335f + 0.02f)) << i;
    EXPECT_FLOAT_EQ(placement.translation.y, -row * (1.8750001f + 0.01f)) << i;
    EXPECT_EQ(placement.translation.z, 0.0f) << i;
    EXPECT_EQ(placement.rotation, panel_base_orientation()) << i;
  }
}

TEST(GridCellPlacement, TheBasicGridIsCentredAndBentByTheUsersCurvature) {
  const float gap = 0.1f;
  const float width = 3.3333335f;
  const float step = width + gap;
  GridStyle basic{.base_size = 25.0f, .gap = gap, .basic = true};

  // Flat: centred on x = 0, no bend of its own.
  for (std::int32_t i = 0; i < 2; ++i) {
    const CellPlacement flat =
        grid_cell_placement(basic, {.index = i, .displays = 2, .columns = 2}, display());
    expect_near(flat.translation, {(i == 0 ? -0.5f : 0.5f) * step, 0.0f, 0.0f}, "flat");
    EXPECT_EQ(flat.curvature, 0.0f);
    EXPECT_EQ(flat.rotation, panel_base_orientation());
  }

  // Curvature 1: half a circle of arc 2 × step; each panel bends with the circle.
  basic.curvature = 1.0f;
  // Two steps of 3.4333 make an arc of 6.8667, and half a circle of that length has a radius of
  // 6.8667 / π = 2.1857. One step covers 90° of it, so the two centres sit 45° to either side of
  // the middle, at x = ∓1.5455 and z = 0.6402.
  const float radius = 2.0f * step / std::numbers::pi_v<float>;
  const float quarter = std::numbers::pi_v<float> / 4.0f;
  for (std::int32_t i = 0; i < 2; ++i) {
    const float angle = i == 0 ? -quarter : quarter;
    const CellPlacement bent =
        grid_cell_placement(basic, {.index = i, .displays = 2, .columns = 2}, display());
    expect_near(bent.translation,
                {radius * std::sin(angle), 0.0f, radius * (1.0f - std::cos(angle))}, "bent");
    expect_turn(bent.rotation, turned(angle), "bent");
    // A panel's own curvature is the share of a half circle that its width covers: 3.3333 / 2.1857
    // / π is about 0.485. It stays below 0.5 because the gap takes up the rest of the step.
    EXPECT_FLOAT_EQ(bent.curvature, width / radius / std::numbers::pi_v<float>);
    // The arc's points lie on the circle about (0, 0, radius).
    EXPECT_NEAR(glm::length(bent.translation - glm::vec3(0.0f, 0.0f, radius)), radius, 1e-5f);
  }

  // One column: the panels stay in place and bend themselves.
  basic.curvature = 0.4f;
  for (std::int32_t i = 0; i < 3; ++i) {
    const CellPlacement column =
        grid_cell_placement(basic, {.index = i, .displays = 3, .columns = 1}, display());
    expect_near(column.translation, {0.0f, -static_cast<float>(i) * (1.8750001f + gap), 0.0f},
                "column");
    EXPECT_FLOAT_EQ(column.curvature, 0.4f);
    EXPECT_EQ(column.rotation, panel_base_orientation());
  }
}

TEST(GridCellPlacement, BadInputsGiveFiniteCells) {
  GridStyle basic{.base_size = 25.0f, .curvature = std::nanf(""), .gap = 0.1f, .basic = true};
  const CellPlacement nan_curvature =
      grid_cell_placement(basic, {.index = 1, .displays = 2, .columns = 2}, display());
  // NaN counts as no curvature, so the cell lands where the flat grid puts it: half a step right
  // of the centre, at 1.7167.
  EXPECT_FLOAT_EQ(nan_curvature.translation.x, 0.5f * (3.3333335f + 0.1f));
  EXPECT_EQ(nan_curvature.curvature, 0.0f);

  // No column counts as one.
  const CellPlacement no_columns =
      grid_cell_placement(fixed, {.index = 1, .displays = 2, .columns = 0}, display());
  // With one column, index 1 is the second row: x stays 0 and y drops by one row step, 1.925.
  EXPECT_EQ(no_columns.translation.x, 0.0f);
  EXPECT_FLOAT_EQ(no_columns.translation.y, -(1.8750001f + 0.05f));

  // A display without a size gets an empty panel, never an infinite one.
  const CellPlacement empty =
      grid_cell_placement(fixed, {.index = 1, .displays = 2, .columns = 2}, display(0, 0));
  EXPECT_TRUE(std::isfinite(empty.translation.x) && std::isfinite(empty.translation.y));
  // The panel has no width, so the column step is the gap alone.
  EXPECT_FLOAT_EQ(empty.translation.x, 0.1f);
}

TEST(GridShape, FollowsTheTableThenTheSquareRoot) {
  // The position in this list is the number of displays, starting at none. Each shape has room for
  // that number: 12 displays fill 4 × 3 exactly, and 13 need 4 × 4.
  const GridShape expected[] = {{0, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 2}, {2, 3}, {2, 3},
                                {3, 3}, {3, 3}, {3, 3}, {4, 3}, {4, 3}, {4, 3}, {4, 4}};
  for (std::int32_t n = 0; n < 14; ++n) {
    const GridShape shape = grid_shape(n);
    EXPECT_EQ(shape.rows, expected[n].rows) << n;
    EXPECT_EQ(shape.columns, expected[n].columns) << n;
  }
}

TEST(PanelRows, GroupByTheFirstMembersHeightThenSortLeftToRightAndTopDown) {
  struct Case {
    std::string name;
    std::vector<glm::vec2> positions;
    float row_height;
    std::vector<std::vector<std::size_t>> rows;
  };
  const float nan = std::nanf("");
  // The rows hold indices into the positions, with the greatest y first. A distance equal to the
  // row height already starts a new row, so 0.1 splits and 0.099 does not. Heights 0, 0.08 and
  // 0.16 split at the third, which is 0.16 from the row's first member though only 0.08 from its
  // neighbour. NaN compares as close to nothing and so stays alone.
  const std::vector<Case> cases = {
      {"side by side", {{3, 0.05f}, {0, 0}}, 0.1f, {{1, 0}}},
      {"one above the other", {{0, 0}, {0, 1}}, 0.1f, {{1}, {0}}},
      {"0.1 apart", {{0, 0}, {1, 0.1f}}, 0.1f, {{1}, {0}}},
      {"0.099 apart", {{0, 0}, {1, 0.099f}}, 0.1f, {{0, 1}}},
      {"0.14 apart", {{0, 0}, {1, 0.14f}}, 0.15f, {{0, 1}}},
      {"0.16 apart", {{0, 0}, {1, 0.16f}}, 0.15f, {{1}, {0}}},
      {"the first member holds the row's height",
       {{0, 0}, {1, 0.08f}, {2, 0.16f}},
       0.1f,
       {{2}, {0, 1}}},
      {"equal x keep their order", {{1, 0}, {1, 0}, {0, 0}}, 0.1f, {{2, 0, 1}}},
      {"not a number forms its own row", {{0, 0}, {1, nan}, {2, 0}}, 0.1f, {{0, 2}, {1}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(group_into_rows(c.positions, c.row_height), c.rows) << c.name;
}

TEST(StepCurvature, TenStepsReachTheEndExactlyAndTheEleventhWraps) {
  float up = 0.0f;
  for (int i = 0; i < 10; ++i)
    up = data::step_curvature(up, data::CurvatureStep::increase);
  // Adding 0.1f ten times in plain float arithmetic gives 1.0000001, so this exact comparison
  // holds only if a step that lands next to the end is set to the end.
  EXPECT_EQ(up, 1.0f);
  EXPECT_EQ(data::step_curvature(up, data::CurvatureStep::increase), 0.0f);

  float down = 1.0f;
  for (int i = 0; i < 10; ++i)
    down = data::step_curvature(down, data::CurvatureStep::decrease);
  EXPECT_EQ(down, 0.0f);
  // Negative zero equals zero in the comparison above, so the sign needs a check of its own.
  EXPECT_FALSE(std::signbit(down));
  EXPECT_EQ(data::step_curvature(down, data::CurvatureStep::decrease), 1.0f);

  // A step that would pass the end wraps and is not cut off at 1: 0.95 + 0.1 gives 0. Away from
  // the ends a value between the tenths keeps its offset, so 0.45 goes down to 0.35.
  EXPECT_EQ(data::step_curvature(0.95f, data::CurvatureStep::increase), 0.0f);
  EXPECT_FLOAT_EQ(data::step_curvature(0.45f, data::CurvatureStep::decrease), 0.35f);
}

}  // namespace
}  // namespace orvale::plugins::rendering_window_manager
