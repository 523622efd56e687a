/*
 * Exercises suppression through a table of small box sets, then the result limit, NaN input, the
 * score order and the conversion to frame fractions on their own. The boxes are mostly 10 x 10
 * squares shifted along x, so that each IoU can be worked out by hand.
 */
#include "hand_detection/math/nms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hand_detection::math {
namespace {

using ::testing::DoubleEq;
using ::testing::ElementsAre;

struct Expected {
  double x1, y1, x2, y2;
  std::size_t index;
  double score;
};

struct NmsCase {
  // Becomes the suffix of the test name, so it must be unique in the table and made of letters,
  // digits or underscores.
  const char* name;
  std::vector<Box> boxes;
  std::vector<double> scores;
  double threshold;
  std::vector<Expected> expected;
};

class Suppression : public ::testing::TestWithParam<NmsCase> {};

TEST_P(Suppression, MergesAsTabled) {
  const NmsCase& c = GetParam();
  // The limit of 100 is far above any case here, so it cuts nothing off.
  const auto result = non_max_suppression(c.boxes, c.scores, 100, c.threshold);
  ASSERT_EQ(result.size(), c.expected.size());
  for (std::size_t i = 0; i < result.size(); ++i) {
    const Expected& e = c.expected[i];
    // The corners come out of a weighted division and may round; index and score are copied from
    // the keeping box, so they are compared exactly.
    EXPECT_NEAR(result[i].x1, e.x1, 1e-12) << i;
    EXPECT_NEAR(result[i].y1, e.y1, 1e-12) << i;
    EXPECT_NEAR(result[i].x2, e.x2, 1e-12) << i;
    EXPECT_NEAR(result[i].y2, e.y2, 1e-12) << i;
    EXPECT_EQ(result[i].index, e.index) << i;
    EXPECT_EQ(result[i].score, e.score) << i;
  }
}

// (0, 0, 10, 10) against (1, 0, 11, 10): 90 / (110 + 1e-7) to the double, the threshold case.
const double kIou818 = 90.0 / ((100.0 + 100.0 - 90.0) + 0.0000001);

// A shift of 1 gives IoU 90 / 110 = 0.818 and merges at 0.45, while a shift of 5 gives 50 / 150 =
// 0.333 and does not. In the chain case A and B reach 80 / 120 = 0.667, but A and C only 60 / 140
// = 0.429, below 0.5, so C survives although it overlaps B by 0.667. The equality case needs its
// threshold computed by the same expression as the code, or the last bit could differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, Suppression,
    ::testing::Values(NmsCase{"Empty", {}, {}, 0.45, {}},
                      NmsCase{"Identical",
                              {{0, 0, 10, 10}, {0, 0, 10, 10}},
                              {0.9, 0.8},
                              0.45,
                              {{0, 0, 10, 10, 0, 0.9}}},
                      NmsCase{"Merged",
                              {{0, 0, 10, 10}, {1, 0, 11, 10}},
                              {0.9, 0.6},
                              0.45,
                              {{0.4, 0, 10.4, 10, 0, 0.9}}},
                      NmsCase{"Third",
                              {{0, 0, 10, 10}, {5, 0, 15, 10}},
                              {0.6, 0.9},
                              0.45,
                              {{5, 0, 15, 10, 1, 0.9}, {0, 0, 10, 10, 0, 0.6}}},
                      NmsCase{"IouEqualToThresholdKept",
                              {{0, 0, 10, 10}, {1, 0, 11, 10}},
                              {0.9, 0.6},
                              kIou818,
                              {{0, 0, 10, 10, 0, 0.9}, {1, 0, 11, 10, 1, 0.6}}},
                      // A overlaps B, B overlaps C, A and C too little: A+B, then C alone.
                      NmsCase{
                          "AgainstTheTopBoxOnly",
                          {{0, 0, 10, 10}, {2, 0, 12, 10}, {4, 0, 14, 10}},
                          {0.9, 0.8, 0.7},
                          0.5,
                          {{(0 * 0.9 + 2 * 0.8) / 1.7, 0, (10 * 0.9 + 12 * 0.8) / 1.7, 10, 0, 0.9},
                           {4, 0, 14, 10, 2, 0.7}}},
                      NmsCase{"EqualScoresLowerIndexFirst",
                              {{0, 0, 10, 10}, {0, 0, 10, 10}, {50, 50, 60, 60}},
                              {0.7, 0.7, 0.7},
                              0.45,
                              {{0, 0, 10, 10, 0, 0.7}, {50, 50, 60, 60, 2, 0.7}}},
                      NmsCase{"InvertedBoxHasNoArea",
                              {{10, 10, 0, 0}, {0, 0, 10, 10}},
                              {0.9, 0.8},
                              0.45,
                              {{10, 10, 0, 0, 0, 0.9}, {0, 0, 10, 10, 1, 0.8}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Suppression, StopsAtTheLimit) {
  std::vector<Box> boxes;
  std::vector<double> scores;
  // Boxes 10 wide and 20 apart never overlap, so only the limit can shorten the result. Scores
  // rise with the index, so the results run from 149 down to 50.
  for (int i = 0; i < 150; ++i) {
    boxes.push_back({i * 20.0, 0, i * 20.0 + 10, 10});
    scores.push_back(0.001 * (i + 1));
  }
  const auto result = non_max_suppression(boxes, scores, 100, 0.45);
  ASSERT_EQ(result.size(), 100u);
  for (std::size_t i = 0; i < result.size(); ++i)
    EXPECT_EQ(result[i].index, 149 - i);
  EXPECT_TRUE(non_max_suppression(boxes, scores, 0, 0.45).empty());
}

TEST(Suppression, NotANumberNeitherCrashesNorSuppresses) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The NaN corner makes both the first box's area and its intersection 0, hence an IoU of 0 and
  // two separate results.
  const auto result = non_max_suppression(std::vector<Box>{{nan, 0, 10, 10}, {0, 0, 10, 10}},
                                          std::vector{0.9, 0.8}, 100, 0.45);
  EXPECT_EQ(result.size(), 2u);
}

TEST(ScoreOrder, StableWithNotANumberAsEqual) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The two 0.5 entries keep their input order, 0 before 2.
  EXPECT_THAT(score_order(std::vector{0.5, 0.9, 0.5, 0.7}), ElementsAre(1, 3, 0, 2));
  // Every comparison is false here; only the number of indices is checked.
  EXPECT_EQ(score_order(std::vector{nan, nan, nan}).size(), 3u);
}

TEST(PalmRegions, NormalisedToTheFrame) {
  // The rotations differ so that reading the wrong candidate shows: the detection below has index
  // 1 and must get -1.25.
  const std::vector<PalmRegion> candidates{{.rotation = 0.3}, {.rotation = -1.25}};
  // A 200 x 200 box centred on (640, 360): the side is 200 / 1280 = 0.15625 by the longer frame
  // side, while each centre coordinate is divided by its own side.
  const std::vector<MergedDetection> merged{{540, 260, 740, 460, 1, 0.8}};
  const auto regions = to_palm_regions(merged, candidates, 1280, 720);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_THAT(regions[0].size, DoubleEq(0.15625));
  EXPECT_THAT(regions[0].center_x, DoubleEq(0.5));
  EXPECT_THAT(regions[0].center_y, DoubleEq(0.5));
  EXPECT_EQ(regions[0].rotation, -1.25);
  EXPECT_EQ(regions[0].score, 0.8);
}

}  // namespace
}  // namespace hand_detection::math
