// The basic set-up's layout drawings as geometry: every layout's tiles in drawing order in the
// 150 x 100 box, the tilt of the side screens, the ultrawide outline and its corner, and the grid's
// columns.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/modules/display_basic_setup/basic_setup_state.h"
#include "app/modules/display_basic_setup/display_preview.h"

namespace tarn::app {
namespace {

using T = DisplayFixedSetupType;
// A tilt names the direction of the turn and not the place: L belongs to the screens on the
// right-hand side, R to those on the left.
constexpr auto L = PreviewTilt::left;
constexpr auto R = PreviewTilt::right;
constexpr auto N = PreviewTilt::none;

struct Case {
  T type;
  std::vector<PreviewTile> tiles;
};

TEST(DisplayPreviewTest, EachLayoutsTilesInDrawingOrder) {
  // Rounded, h22 is 51.67 and y22 4.83, h32 is 47.33 and side23 97.38. They are kept as formulas
  // because the comparison below allows only 1e-9.
  const double h22 = 62.0 / 1.2, y22 = (100 - h22) / 10;
  const double h32 = 71.0 / 1.5;
  const double h23 = 39.95, w23 = 59.925, r23 = 7.05, side23 = w23 + w23 / 1.6;
  // Each tile is x, y, width, height, glow and tilt. The order matters, since a later tile is
  // painted over an earlier one: in g1x3 the middle tile reaches to 118.5 and covers the
  // right-hand one from 101 on. Tiles may leave the 150 x 100 box, and side screens mirror each
  // other: 150 - 101 - 87 = -38. The ultrawide has no tiles, as it is drawn from an outline.
  const Case cases[] = {
      {T::ultrawide219, {}},
      {T::single, {{15, 10, 120, 80, true, N}}},
      {T::g1x2, {{103, 19, 93, 62, false, N}, {7.5, 19, 93, 62, true, N}}},
      {T::g2x1, {{28.5, 71, 93, 62, false, N}, {28.5, 5, 93, 62, true, N}}},
      {T::g2x2,
       {{87.5, y22, 77.5, h22, false, N},
        {7.5, y22, 77.5, h22, true, N},
        {87.5, y22 + h22 + 4, 77.5, h22, false, N},
        {7.5, y22 + h22 + 4, 77.5, h22, true, N}}},
      {T::g1x3,
       {{101, 21, 87, 58, false, L}, {-38, 21, 87, 58, false, R}, {31.5, 21, 87, 58, true, N}}},
      {T::g3x1,
       {{31.5, -41, 87, 58, false, N}, {31.5, 83, 87, 58, false, N}, {31.5, 21, 87, 58, true, N}}},
      {T::g3x2,
       {{0, -29, 71, h32, false, N},
        {79, -29, 71, h32, false, N},
        {0, -29 + h32 + 8, 71, h32, true, N},
        {79, -29 + h32 + 8, 71, h32, true, N},
        {0, -29 + 2 * h32 + 16, 71, h32, false, N},
        {79, -29 + 2 * h32 + 16, 71, h32, false, N}}},
      {T::g2x3,
       {{side23, r23, w23, h23, false, L},
        {150 - side23 - w23, r23, w23, h23, false, R},
        {(150 - w23) / 2, r23, w23, h23, true, N},
        {side23, r23 + h23 + 6, w23, h23, false, L},
        {150 - side23 - w23, r23 + h23 + 6, w23, h23, false, R},
        {(150 - w23) / 2, r23 + h23 + 6, w23, h23, true, N}}},
      {T::g3x3,
       {{97.5, -16, 65, 40, false, L},
        {-12.5, -16, 65, 40, false, R},
        {42.5, -16, 65, 40, true, N},
        {97.5, 30, 65, 40, false, L},
        {-12.5, 30, 65, 40, false, R},
        {42.5, 30, 65, 40, true, N},
        {97.5, 76, 65, 40, false, L},
        {-12.5, 76, 65, 40, false, R},
        {42.5, 76, 65, 40, true, N}}},
  };
  for (const Case& c : cases) {
    const auto tiles = preview_tiles(c.type, 150, 100);
    // Has to stop the test on a mismatch, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(tiles.size(), c.tiles.size()) << static_cast<int>(c.type);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      const PreviewTile& got = tiles[i];
      const PreviewTile& want = c.tiles[i];
      const auto where = ::testing::Message() << static_cast<int>(c.type) << " tile " << i;
      EXPECT_NEAR(got.x, want.x, 1e-9) << where;
      EXPECT_NEAR(got.y, want.y, 1e-9) << where;
      EXPECT_NEAR(got.width, want.width, 1e-9) << where;
      EXPECT_NEAR(got.height, want.height, 1e-9) << where;
      EXPECT_EQ(got.glow, want.glow) << where;
      EXPECT_EQ(got.tilt, want.tilt) << where;
    }
  }
}

TEST(DisplayPreviewTest, TheBoxesAreWiderForTheUltrawide) {
  EXPECT_EQ(preview_box(T::ultrawide219).width, 210);
  EXPECT_EQ(preview_box(T::g3x3).width, 150);
  EXPECT_EQ(preview_box(T::single).height, 100);
}

// The tile's height at a vertical edge once the tilt is applied.
double edge_height(const QMatrix4x4& matrix, double x, double height) {
  // Mapping a point divides by the perspective's w, so an edge nearer to the viewer comes out
  // taller than the height passed in.
  return matrix.map(QPointF(x, height)).y() - matrix.map(QPointF(x, 0)).y();
}

TEST(DisplayPreviewTest, SideScreensTurnTheirOuterEdgeTowardsTheViewerAboutTheirCentre) {
  const PreviewTile left{101, 21, 87, 58, false, L};   // the right-hand side screen
  const PreviewTile right{-38, 21, 87, 58, false, R};  // the left-hand side screen
  const QMatrix4x4 turned_left = tilt_matrix(left);
  const QMatrix4x4 turned_right = tilt_matrix(right);
  // The outer edge is x = 87 for the right-hand screen and x = 0 for the left-hand one, so the two
  // comparisons are mirrored.
  EXPECT_GT(edge_height(turned_left, 87, 58), edge_height(turned_left, 0, 58));
  EXPECT_GT(edge_height(turned_right, 0, 58), edge_height(turned_right, 87, 58));
  for (const QMatrix4x4& m : {turned_left, turned_right}) {
    // The matrix works in the tile's own coordinates, where the centre is 87 / 2 and 58 / 2
    // wherever the tile lies in the box.
    const QPointF centre = m.map(QPointF(43.5, 29));
    EXPECT_NEAR(centre.x(), 43.5, 1e-4);
    EXPECT_NEAR(centre.y(), 29, 1e-4);
  }
  // Rotated by cos 0.9 in width, then put in perspective: w = 1 - 0.004 sin(0.9) x.
  const QPointF corner = turned_left.map(QPointF(87, 0));
  // The corner lies 43.5 right of the centre. Turned, x is about 27.04 and w about 0.864, so the
  // corner lands near (74.81, -4.58), above the flat tile's top edge.
  const double x = 43.5 * std::cos(0.9), w = 1 - 0.004 * std::sin(0.9) * 43.5;
  // The tolerance is wider than for the tiles because QMatrix4x4 stores floats.
  EXPECT_NEAR(corner.x(), 43.5 + x / w, 1e-3);
  EXPECT_NEAR(corner.y(), 29 - 29 / w, 1e-3);
  // An untilted tile gets the identity, so the same drawing path serves both.
  EXPECT_EQ(tilt_matrix(PreviewTile{0, 0, 10, 10, true, N}), QMatrix4x4());
}

TEST(DisplayPreviewTest, TheUltrawideCornerIsHeldToFourToSixteen) {
  // The expected values fit 0.16 of the shorter side: 20 gives 3.2 and is raised to 4, 50 gives 8,
  // 100 gives 16, and 1000 is cut back to 16.
  EXPECT_EQ(ultrawide_corner(210, 20), 4);
  EXPECT_EQ(ultrawide_corner(210, 100), 16);
  EXPECT_DOUBLE_EQ(ultrawide_corner(50, 60), 8);
  EXPECT_EQ(ultrawide_corner(2000, 1000), 16);
}

TEST(DisplayPreviewTest, TheUltrawideOutlineDipsAtTheTopAndRisesAtTheBottom) {
  // Halfway along, the control point weighs one half and each end a quarter, so a control at 30
  // pulls the curve down by 15 only.
  EXPECT_EQ(quad_point({0, 0}, {105, 30}, {210, 0}, 0.5), QPointF(105, 15));
  EXPECT_EQ(quad_point({0, 0}, {105, 30}, {210, 0}, 0), QPointF(0, 0));
  using K = OutlineStep::Kind;
  const auto steps = ultrawide_outline(210, 100);
  ASSERT_EQ(steps.size(), 9U);
  // The path runs clockwise from below the top left corner: corner, top edge, corner, right side,
  // corner, bottom edge, corner, left side.
  const std::vector<K> kinds = {K::move, K::quad, K::quad, K::quad, K::line,
                                K::quad, K::quad, K::quad, K::line};
  for (std::size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(steps[i].kind, kinds[i]) << i;
  // The corner of 16 as a share of the width. With the control point midway, x grows evenly with
  // the parameter, so this value gives the point on the top curve at x = 16, where the corner
  // meets the edge.
  const double e = 16.0 / 210;
  EXPECT_EQ(steps[0].to, QPointF(0, 16));
  EXPECT_EQ(steps[1].control, QPointF(0, 0));
  EXPECT_EQ(steps[1].to, quad_point({0, 0}, {105, 30}, {210, 0}, e));
  EXPECT_EQ(steps[2].control, QPointF(105, 30));
  EXPECT_EQ(steps[3].to, QPointF(210, 16));
  EXPECT_EQ(steps[4].to, QPointF(210, 84));
  // The bottom is walked from right to left, so the same share now counts from the right and lands
  // at x = 194.
  EXPECT_EQ(steps[5].to, quad_point({210, 100}, {105, 70}, {0, 100}, e));
  EXPECT_EQ(steps[6].control, QPointF(105, 70));
  EXPECT_EQ(steps[7].to, QPointF(0, 84));
  // The last line has to end on the starting point, or the outline stays open.
  EXPECT_EQ(steps[8].to, steps[0].to);
}

TEST(DisplayPreviewTest, TheGridHasOneColumnPer156HeldToOneToThree) {
  // Whole columns of 156 are counted: 300 still holds one, 312 two and 468 three. A width of 0 is
  // raised to one column, and 1000, with room for six, is held to three.
  const std::pair<double, int> cases[] = {{0, 1},   {155, 1}, {300, 1},  {312, 2},
                                          {400, 2}, {468, 3}, {1000, 3}, {5000, 3}};
  for (auto [width, columns] : cases)
    EXPECT_EQ(layout_columns(width), columns) << width;
}

}  // namespace
}  // namespace tarn::app
