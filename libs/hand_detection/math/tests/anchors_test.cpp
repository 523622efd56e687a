/*
 * Checks the anchor order and sizes through the palm options, changing one or two of them per test
 * to isolate the grouping of strides, the rounding of the grid and the slot sizes. The indices
 * probed are worked out from how many anchors come before a given cell.
 */
#include "hand_detection/math/anchors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hand_detection::math {
namespace {

struct CentreCase {
  std::size_t index;
  double x, y;
};

class PalmAnchorCentres : public ::testing::TestWithParam<CentreCase> {};

TEST_P(PalmAnchorCentres, AsTheNetworkRowsExpect) {
  const auto anchors = generate_anchors(palm_anchor_options(192, 192));
  ASSERT_EQ(anchors.size(), 2016u);
  const CentreCase c = GetParam();
  EXPECT_DOUBLE_EQ(anchors[c.index].x, c.x);
  EXPECT_DOUBLE_EQ(anchors[c.index].y, c.y);
  EXPECT_EQ(anchors[c.index].width, 1.0);
  EXPECT_EQ(anchors[c.index].height, 1.0);
}

// Half a cell in the 24 and 12 column grids: 0.5 / 24 and 0.5 / 12.
constexpr double kHalf24 = 0.020833333333333332, kHalf12 = 0.041666666666666664;

// Indices 0 and 1 share the first cell, 2 is the next column (1.5 / 24 = 0.0625) and 48 = 24 * 2
// starts the second row. 1151 ends the stride 8 grid; 1152 to 1157 are the six slots of the first
// stride 16 cell, and 1158 moves one column on (1.5 / 12 = 0.125).
INSTANTIATE_TEST_SUITE_P(
    Indices, PalmAnchorCentres,
    ::testing::Values(CentreCase{0, kHalf24, kHalf24}, CentreCase{1, kHalf24, kHalf24},
                      CentreCase{2, 0.0625, kHalf24}, CentreCase{48, kHalf24, 0.0625},
                      CentreCase{1151, 0.9791666666666666, 0.9791666666666666},
                      CentreCase{1152, kHalf12, kHalf12}, CentreCase{1153, kHalf12, kHalf12},
                      CentreCase{1154, kHalf12, kHalf12}, CentreCase{1155, kHalf12, kHalf12},
                      CentreCase{1156, kHalf12, kHalf12}, CentreCase{1157, kHalf12, kHalf12},
                      CentreCase{1158, 0.125, kHalf12},
                      CentreCase{2015, 0.9583333333333334, 0.9583333333333334}));

TEST(Anchors, OnlyNeighbouringEqualStridesShareAGrid) {
  AnchorOptions options = palm_anchor_options(192, 192);
  options.strides = {16, 8, 16};
  // Three grids of 2 slots a cell: 12 x 12, 24 x 24, 12 x 12.
  const auto anchors = generate_anchors(options);
  ASSERT_EQ(anchors.size(), 2u * 144 + 2u * 576 + 2u * 144);
  // The first grid holds 144 * 2 = 288 anchors and the second 1152, so these are the first anchors
  // of the second and third grids.
  EXPECT_DOUBLE_EQ(anchors[288].x, kHalf24);
  EXPECT_DOUBLE_EQ(anchors[288 + 1152].x, kHalf12);
}

TEST(Anchors, GridRoundsUp) {
  AnchorOptions options = palm_anchor_options(200, 200);
  options.strides = {16};
  // Leaves one slot a cell, so index 1 is already the second column; 200 / 16 = 12.5 rounds up to
  // 13.
  options.interpolated_ratio = 0;
  const auto anchors = generate_anchors(options);
  ASSERT_EQ(anchors.size(), 13u * 13u);
  EXPECT_DOUBLE_EQ(anchors[1].x, 1.5 / 13);
}

TEST(Anchors, SizesWithoutFixedSize) {
  AnchorOptions options = palm_anchor_options(192, 192);
  options.fixed_size = false;
  const auto anchors = generate_anchors(options);
  const double s1 = 0.1484375 + (0.75 - 0.1484375) / 3, s2 = 0.1484375 + 2 * (0.75 - 0.1484375) / 3;
  // Slot order in a shared cell: each layer's own scale, then its geometric mean with the next
  // one, which is 1.0 after the last layer.
  const double expected[] = {s1,   std::sqrt(s1 * s2), s2, std::sqrt(s2 * 0.75),
                             0.75, std::sqrt(0.75)};
  EXPECT_DOUBLE_EQ(anchors[0].width, 0.1484375);
  EXPECT_DOUBLE_EQ(anchors[1].width, 0.22759284392125925);
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_DOUBLE_EQ(anchors[1152 + k].width, expected[k]) << k;
    EXPECT_DOUBLE_EQ(anchors[1152 + k].height, expected[k]) << k;
  }
  EXPECT_NEAR(expected[0], 0.3489583333, 1e-9);
  EXPECT_NEAR(expected[3], 0.6419574557, 1e-9);
}

}  // namespace
}  // namespace hand_detection::math
