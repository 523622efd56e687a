/*
 * Drives process_frame with networks whose outputs come from a Script, so the geometry, thresholds
 * and error paths can be checked against numbers worked out by hand. A test fills the script's
 * palm rows and landmark replies, builds a detector around it and runs grey frames through it. The
 * detector also records the tensors it was given in the script, which therefore has to outlive it.
 * The remaining tests cover invalid frame layouts, wild network values, reused buffers and the
 * shape checks made when a detector is assembled.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "hand_detection/detector.h"
#include "scripted_network.h"

namespace hand_detection {
namespace {

using testing::LandmarkReply;
using testing::Script;

constexpr double kPi = std::numbers::pi;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The padding is added to every row, the last one included, and is filled with the same value as
// the picture.
CameraFrame grey_frame(std::int32_t width, std::int32_t height, std::uint8_t value = 128,
                       std::size_t padding = 0) {
  CameraFrame frame{.stride = static_cast<std::size_t>(width) * 3 + padding,
                    .height = height,
                    .width = width,
                    .channels = 3};
  frame.pixels.assign(frame.stride * static_cast<std::size_t>(height), value);
  return frame;
}

// The default presence limit of 0.65 lies below logistic(1) = 0.731, so a reply with presence 1
// passes it.
DetectorConfig config(double conf = 0.65, std::uint64_t most = 2, double presence = 0.65) {
  return {.detector_conf = conf, .max_detections = most, .min_landmark_score = presence};
}

// On an error the test is marked failed and goes on with an empty list, so the result is not
// dereferenced.
std::vector<HandDetection> run(HandDetector& detector, const CameraFrame& frame) {
  auto hands = process_frame(detector, frame);
  EXPECT_TRUE(hands) << hands.error();
  return hands ? std::move(*hands) : std::vector<HandDetection>{};
}

// The keypoint offset is in palm input pixels with y pointing down; the rotation expected from it
// is in radians.
struct RotationCase {
  const char* name;
  float k2x, k2y;
  double rotation;
};

class Rotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P(Rotation, FromTheKeypoints) {
  const RotationCase rc = GetParam();
  Script script;
  script.palm(600, 5.0f, 96, 96, 20, rc.k2x, rc.k2y);
  // A landmark at the crop's right edge lies half a crop from the centre along the rotated x.
  script.landmarks.front().coordinates[0] = 224;
  HandDetector detector = testing::scripted_detector(config(), script);
  // A square frame has no letterbox bands, and the crop of about 193 pixels around its middle
  // stays inside the frame, so no clamp to the frame hides an error in the rotation.
  const auto hands = run(detector, grey_frame(640, 640));
  ASSERT_EQ(hands.size(), 1u);
  const HandDetection& hand = hands[0];
  EXPECT_NEAR(*hand.roi_rotation, rc.rotation, 1e-12);
  // 224 / c * c may truncate to 223: the landmark input's scale is the scaled picture's.
  const double c = std::round(*hand.roi_size);
  const double scaled = static_cast<std::int32_t>(224.0 / c * c);
  // off is how far coordinate 112 lands from the crop's middle. With c = 193 and a scaled side of
  // 223 it is 112 * 193 / 223 - 96.5, about 0.43; with 224 it is 0. Coordinate 224 is clamped to
  // the crop's edge in both cases, hence the plain half below.
  const double half = c / 2, off = 112.0 * c / scaled - half;
  const double cos_r = std::cos(rc.rotation), sin_r = std::sin(rc.rotation);
  const double cx = *hand.roi_center_x, cy = *hand.roi_center_y;
  EXPECT_NEAR(hand.landmarks[0].x, cx + cos_r * half - sin_r * off, 1e-9);
  EXPECT_NEAR(hand.landmarks[0].y, cy + sin_r * half + cos_r * off, 1e-9);
  EXPECT_NEAR(hand.landmarks[1].x, cx + cos_r * off - sin_r * off, 1e-9);
  EXPECT_NEAR(hand.landmarks[1].y, cy + sin_r * off + cos_r * off, 1e-9);
}

// The last case is the wrap: straight down gives pi before normalising, and the range [-pi, pi)
// turns it into -pi.
INSTANTIATE_TEST_SUITE_P(Keypoints, Rotation,
                         ::testing::Values(RotationCase{"AlongPlusX", 20, 0, kPi / 2},
                                           RotationCase{"AlongMinusY", 0, -20, 0},
                                           RotationCase{"AlongMinusX", -20, 0, -kPi / 2},
                                           RotationCase{"AlongPlusY", 0, 20, -kPi}),
                         [](const auto& info) { return std::string(info.param.name); });

// A 1280 x 720 picture fills 108 of the 192 rows, leaving 42 above it. Row 42 is 42 / 192 * 1280 =
// 280 pixels down the square, and taking off the 280 pixel band gives y = 0.
TEST(ProcessFrame, RecordOfOneHand) {
  Script script;
  // Palm centre at row 42 of 192: the top edge of a 1280 x 720 picture.
  script.palm(0, 5.0f, 96, 42, 20, 20, 0);
  // Exactly on the limit, which has to be exceeded for handedness 1.
  script.landmarks.front().handedness = 0.5f;
  HandDetector detector = testing::scripted_detector(config(), script);
  const auto hands = run(detector, grey_frame(1280, 720));
  ASSERT_EQ(hands.size(), 1u);
  const HandDetection& hand = hands[0];
  const double palm = 20.0 / 192;
  EXPECT_NEAR(*hand.roi_center_y, 0.0, 1e-9);
  // The keypoints point along +x, so the centre moves half a palm to the right and y stays where
  // it was.
  EXPECT_NEAR(*hand.roi_center_x, (0.5 + 0.5 * palm) * 1280, 1e-9);
  EXPECT_NEAR(*hand.roi_size, 2.9 * palm * 1280, 1e-9);
  // Half of the crop lies above the frame, so the upper edge is clamped while the lower one is
  // not.
  EXPECT_EQ(hand.box_y1, 0.0);
  EXPECT_NEAR(hand.box_y2, *hand.roi_size / 2, 1e-9);
  EXPECT_NEAR(hand.box_x1, *hand.roi_center_x - *hand.roi_size / 2, 1e-9);
  EXPECT_EQ(hand.score, 1.0 / (1.0 + std::exp(-5.0)));
  EXPECT_EQ(hand.frame_width, 1280);
  EXPECT_EQ(hand.frame_height, 720);
  EXPECT_EQ(hand.handedness, 0);
  ASSERT_EQ(hand.landmarks.size(), 21u);
  for (std::size_t j = 0; j < 21; ++j) {
    EXPECT_EQ(hand.landmarks[j].index, j);
    // z is not rescaled or clamped; it is the scripted coordinate itself.
    EXPECT_EQ(hand.landmarks[j].z, 112.0);
    EXPECT_EQ(hand.landmarks[j].presence, 1.0 / (1.0 + std::exp(-1.0)));
  }
}

TEST(ProcessFrame, PortraitFrameGetsSideBands) {
  Script script;
  script.palm(600, 5.0f, 96, 96, 20, 0, -20);
  HandDetector detector = testing::scripted_detector(config(), script);
  const auto hands = run(detector, grey_frame(720, 1280, 255));
  ASSERT_EQ(script.palm_input.size(), 192u * 192 * 3);
  for (std::size_t column = 0; column < 192; ++column) {
    // The picture is 720 / 1280 * 192 = 108 columns wide, from 42 to 149, with black bands on both
    // sides. White pixels make the two easy to tell apart in the tensor.
    const bool band = column < 42 || column >= 150;
    EXPECT_EQ(script.palm_input[(100 * 192 + column) * 3], band ? 0.0f : 1.0f) << column;
  }
  ASSERT_EQ(hands.size(), 1u);
  // Pointing up: the centre moves half a palm up; x loses the band.
  EXPECT_NEAR(*hands[0].roi_center_x, (0.5 * 1280 - 280), 1e-9);
  EXPECT_NEAR(*hands[0].roi_center_y, (0.5 - 10.0 / 192) * 1280, 1e-9);
}

// raw_score is the network's value before the logistic, and hands is the number expected from two
// equal palms.
struct ThresholdCase {
  const char* name;
  DetectorConfig config;
  float raw_score, presence;
  std::size_t hands;
};

class Thresholds : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(Thresholds, KeepOrDrop) {
  const ThresholdCase& c = GetParam();
  Script script;
  // The palms are 100 input pixels apart on both axes and their regions are 2.9 * 20 = 58 wide, so
  // they do not overlap and merging keeps both. The one landmark reply serves both hands.
  script.palm(300, c.raw_score, 50, 50, 20, 0, -20);
  script.palm(1700, c.raw_score, 150, 150, 20, 0, -20);
  script.landmarks.front().presence = c.presence;
  HandDetector detector = testing::scripted_detector(c.config, script);
  EXPECT_EQ(run(detector, grey_frame(640, 480)).size(), c.hands);
}

// logistic(0) is exactly 0.5; presence passes through a second logistic.
INSTANTIATE_TEST_SUITE_P(
    Cases, Thresholds,
    ::testing::Values(
        ThresholdCase{"ScoreEqualDropped", config(0.5), 0.0f, 1.0f, 0},
        ThresholdCase{"ScoreAboveKept", config(0.4999), 0.0f, 1.0f, 2},
        ThresholdCase{"PresenceEqualKept", config(0.65, 2, 0.5), 5.0f, 0.0f, 2},
        ThresholdCase{"PresenceBelowDropped", config(0.65, 2, 0.5000001), 5.0f, 0.0f, 0},
        ThresholdCase{"DoubledPresenceNeverReaches074", config(0.65, 2, 0.74), 5.0f, 1.0f, 0},
        ThresholdCase{"MaxDetectionsZero", config(0.65, 0), 5.0f, 1.0f, 0},
        ThresholdCase{"MaxDetectionsOne", config(0.65, 1), 5.0f, 1.0f, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessFrame, ThresholdIsThePalmStages) {
  Script script;
  script.palm(300, 0.0f, 50, 50, 20, 0, -20);
  HandDetector detector = testing::scripted_detector(config(0.4), script);
  // A raw score of 0 is exactly 0.5: above the 0.4 of the config but not strictly above the 0.5
  // set here. The palm is dropped only if the stage's own value is used.
  detector.palm.score_threshold = 0.5;
  EXPECT_TRUE(run(detector, grey_frame(640, 480)).empty());
  EXPECT_TRUE(script.landmark_inputs.empty());
}

TEST(ProcessFrame, OneLandmarkErrorDropsOneHand) {
  Script script;
  script.palm(300, 6.0f, 50, 50, 20, 0, -20);
  script.palm(1700, 5.0f, 150, 150, 20, 0, -20);
  // Replies are used in the order of the crops, and the best palm goes first, so the error hits
  // the palm with raw score 6 and the one with 5 remains.
  script.landmarks = {LandmarkReply{.error = "inference run failed"}, LandmarkReply{}};
  HandDetector detector = testing::scripted_detector(config(), script);
  const auto hands = run(detector, grey_frame(640, 480));
  ASSERT_EQ(hands.size(), 1u);
  EXPECT_EQ(hands[0].score, 1.0 / (1.0 + std::exp(-5.0)));
}

TEST(ProcessFrame, OrderedByScore) {
  Script script;
  // The rows are not in score order and the limit of 5 is above the three palms, so the order
  // checked below comes from the sorting alone.
  script.palm(300, 2.0f, 50, 50, 20, 0, -20);
  script.palm(1700, 6.0f, 150, 150, 20, 0, -20);
  script.palm(900, 4.0f, 150, 40, 20, 0, -20);
  HandDetector detector = testing::scripted_detector(config(0.65, 5), script);
  const auto hands = run(detector, grey_frame(640, 480));
  ASSERT_EQ(hands.size(), 3u);
  EXPECT_GT(hands[0].score, hands[1].score);
  EXPECT_GT(hands[1].score, hands[2].score);
}

// Compares exactly, without a tolerance: the same input has to give the same bits. A NaN in a
// compared number would make two hands differ.
bool same(const HandDetection& a, const HandDetection& b) {
  if (a.landmarks.size() != b.landmarks.size()) return false;
  for (std::size_t j = 0; j < a.landmarks.size(); ++j) {
    const HandLandmark &p = a.landmarks[j], &q = b.landmarks[j];
    if (p.index != q.index || p.x != q.x || p.y != q.y || p.z != q.z || p.presence != q.presence)
      return false;
  }
  return a.roi_rotation == b.roi_rotation && a.roi_center_x == b.roi_center_x &&
         a.roi_center_y == b.roi_center_y && a.roi_size == b.roi_size && a.box_x1 == b.box_x1 &&
         a.box_y1 == b.box_y1 && a.box_x2 == b.box_x2 && a.box_y2 == b.box_y2 &&
         a.score == b.score && a.frame_width == b.frame_width && a.frame_height == b.frame_height &&
         a.handedness == b.handedness;
}

TEST(ProcessFrame, UsedAndFreshDetectorsAgree) {
  Script used_script, fresh_script;
  for (Script* s : {&used_script, &fresh_script}) {
    s->palm(300, 6.0f, 50, 60, 30, 15, -20);
    s->palm(1700, 5.0f, 150, 130, 25, -10, 20);
  }
  HandDetector used = testing::scripted_detector(config(), used_script);
  // These two runs leave the buffers filled with pictures of other sizes, strides and values;
  // anything left over from them would show up in the comparison.
  run(used, grey_frame(1280, 720, 30, 7));
  run(used, grey_frame(64, 48, 250));
  CameraFrame frame = grey_frame(480, 640, 0, 5);
  // The pattern repeats every 251 bytes and a row takes 1445, so each row starts 190 bytes further
  // into it and rows mixed up would not look alike.
  for (std::size_t i = 0; i < frame.pixels.size(); ++i)
    frame.pixels[i] = static_cast<std::uint8_t>(i * 7 % 251);
  // Landmark inputs pile up over the runs, so those of the first two frames are removed;
  // palm_input holds just the latest one.
  used_script.landmark_inputs.clear();
  const auto from_used = run(used, frame);
  HandDetector fresh = testing::scripted_detector(config(), fresh_script);
  const auto from_fresh = run(fresh, frame);
  ASSERT_EQ(from_used.size(), 2u);
  ASSERT_EQ(from_fresh.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_TRUE(same(from_used[i], from_fresh[i])) << i;
  EXPECT_EQ(used_script.palm_input, fresh_script.palm_input);
  EXPECT_EQ(used_script.landmark_inputs, fresh_script.landmark_inputs);
}

struct WildCase {
  const char* name;
  std::size_t value;  // regressor index, or 18 for the score
  float v;
};

class WildOutputs : public ::testing::TestWithParam<WildCase> {};

// Spoils one value of an otherwise good palm row and all landmark coordinates. Dropping the hand
// is as acceptable as returning it, as long as a returned one stays inside the frame.
TEST_P(WildOutputs, RunClean) {
  const WildCase& c = GetParam();
  Script script;
  script.palm(300, 5.0f, 50, 50, 20, 0, -20);
  if (c.value == 18)
    script.scores[300] = c.v;
  else
    script.regressors[300 * 18 + c.value] = c.v;
  std::ranges::fill(script.landmarks.front().coordinates, c.v);
  HandDetector detector = testing::scripted_detector(config(), script);
  for (const auto& hand : run(detector, grey_frame(640, 480))) {
    for (const HandLandmark& l : hand.landmarks) {
      EXPECT_TRUE(l.x >= 0 && l.x <= 640) << l.x;
      EXPECT_TRUE(l.y >= 0 && l.y <= 480) << l.y;
    }
    EXPECT_TRUE(std::isfinite(*hand.roi_size));
  }
}

// The cases leave the pipeline at different points. A NaN score fails the threshold, while an
// infinite one becomes 1 and is kept. NanSize survives because fmax takes the other side, so its
// NaN landmarks reach the clamps. InfSize is dropped as not finite; HugeSize is finite in double
// and gets past that check.
INSTANTIATE_TEST_SUITE_P(
    Values, WildOutputs,
    ::testing::Values(WildCase{"NanScore", 18, kNan}, WildCase{"InfScore", 18, kInf},
                      WildCase{"NanCentre", 0, kNan}, WildCase{"InfCentre", 1, -kInf},
                      WildCase{"NanSize", 2, kNan}, WildCase{"InfSize", 3, kInf},
                      WildCase{"HugeSize", 2, 3e38f}, WildCase{"NanKeypoint", 4, kNan},
                      WildCase{"InfKeypoint", 9, kInf}, WildCase{"HugeCentre", 0, 1e30f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessFrame, EveryRowWildRunsClean) {
  Script script;
  const float wild[] = {kNan, kInf, -kInf, 1e30f, -1e30f, 0.0f, 3.0f};
  // A row has 18 values and 18 mod 7 is 4, so each position in a row meets all seven values over
  // seven rows.
  for (std::size_t i = 0; i < script.regressors.size(); ++i)
    script.regressors[i] = wild[i % 7];
  // Four of the seven values, infinity, 1e30, 0 and 3, score above the 0.1 limit, so many wild
  // rows go on to the later steps.
  for (std::size_t i = 0; i < script.scores.size(); ++i)
    script.scores[i] = wild[(i + 3) % 7];
  HandDetector detector = testing::scripted_detector(config(0.1, 100), script);
  EXPECT_TRUE(process_frame(detector, grey_frame(320, 240)));
}

struct LayoutCase {
  const char* name;
  CameraFrame frame;
};

// Takes the frame by value, so a case can break one property of a valid frame and leave the others
// as they were.
CameraFrame with(CameraFrame frame, auto change) {
  change(frame);
  return frame;
}

class InvalidLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(InvalidLayout, Refused) {
  Script script;
  // With a good palm in the script, an accepted frame would reach the networks and give no error,
  // so the refusal must come from the layout.
  script.palm(300, 5.0f, 50, 50, 20, 0, -20);
  HandDetector detector = testing::scripted_detector(config(), script);
  auto hands = process_frame(detector, GetParam().frame);
  ASSERT_FALSE(hands);
  EXPECT_EQ(hands.error(), "frame: invalid layout");
}

// OneByteShort has stride 196 and needs 196 * 47 + 192 = 9404 bytes but holds 9403. HugeStride
// times 4 rows is 2^64, which wraps to 0 in a 64-bit size and must still be refused.
INSTANTIATE_TEST_SUITE_P(
    Frames, InvalidLayout,
    ::testing::Values(
        LayoutCase{"Empty", CameraFrame{}},
        LayoutCase{"ZeroWidth", with(grey_frame(4, 4), [](auto& f) { f.width = 0; })},
        LayoutCase{"NegativeHeight", with(grey_frame(4, 4), [](auto& f) { f.height = -4; })},
        LayoutCase{"StrideBelowRow", with(grey_frame(4, 4), [](auto& f) { f.stride = 11; })},
        LayoutCase{"OneByteShort", with(grey_frame(64, 48, 1, 4),
                                        [](auto& f) { f.pixels.resize(f.pixels.size() - 5); })},
        LayoutCase{"HugeStride",
                   with(grey_frame(4, 4), [](auto& f) { f.stride = std::size_t{1} << 62; })},
        LayoutCase{"HugeHeight",
                   with(grey_frame(4, 4),
                        [](auto& f) { f.height = std::numeric_limits<std::int32_t>::max(); })}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessFrame, PaddedRowsAreRead) {
  Script script;
  script.palm(300, 5.0f, 50, 50, 20, 0, -20);
  HandDetector detector = testing::scripted_detector(config(), script);
  // The last row ends exactly at the buffer's end, without its padding.
  CameraFrame frame = grey_frame(64, 48, 9, 11);
  // This leaves 203 * 47 + 192 = 9733 bytes, the least a 64 x 48 frame with stride 203 can have.
  frame.pixels.resize(frame.pixels.size() - 11);
  EXPECT_EQ(run(detector, frame).size(), 1u);
}

TEST(ProcessFrame, BrightnessIsAppliedWhenNotTheIdentity) {
  Script script;
  HandDetector detector = testing::scripted_detector(
      {.detector_conf = 0.65, .brightness_scale = 2.0f, .brightness_bias = 10.0f}, script);
  // The frame has the size of the palm input, so there are no bands and the first pixel arrives as
  // 100 * 2 + 10 = 210, scaled by about 1 / 255.
  run(detector, grey_frame(192, 192, 100));
  EXPECT_FLOAT_EQ(script.palm_input[0], 210.0f * 0.003921569f);
  // The config is read on each frame, so the change works without a new detector; a stale adjusted
  // copy would give 210 again.
  detector.config.brightness_scale = 1.0f;
  detector.config.brightness_bias = 0.0f;
  run(detector, grey_frame(192, 192, 100));
  EXPECT_FLOAT_EQ(script.palm_input[0], 100.0f * 0.003921569f);
}

// input and outputs are the shapes the palm network reports, one list per output; error is the
// exact text expected.
struct ShapeCase {
  const char* name;
  std::vector<std::size_t> input;
  std::vector<std::vector<std::size_t>> outputs;
  const char* error;
};

class PalmShapes : public ::testing::TestWithParam<ShapeCase> {};

// The landmark network is usable here, so the error can only come from the palm shapes.
TEST_P(PalmShapes, Refused) {
  const ShapeCase& c = GetParam();
  auto detector = assemble_detector({}, LoadedNetwork(NetworkKind::Palm, c.input, c.outputs, {}),
                                    testing::scripted_network(NetworkKind::Landmark));
  ASSERT_FALSE(detector);
  EXPECT_EQ(detector.error(), c.error);
}

// Fewer than three input dimensions leave no width to read, and an empty shape for output 0 has no
// row width. The third text comes from looking up output 0 and is passed on unchanged.
INSTANTIATE_TEST_SUITE_P(
    Networks, PalmShapes,
    ::testing::Values(ShapeCase{"TwoDimensions", {1, 192}, {{1, 2016, 18}}, "bad input shape"},
                      ShapeCase{
                          "EmptyBoxes", {1, 192, 192, 3}, {{}, {1, 2016, 1}}, "bad boxes shape"},
                      ShapeCase{"NoOutputs", {1, 192, 192, 3}, {}, "inference model: no output 0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PalmShapes, RowWidthAndInputFromTheNetwork) {
  Script script;
  HandDetector detector = testing::scripted_detector({.max_detections = 0}, script);
  EXPECT_EQ(detector.palm.anchors.size(), 2016u);
  EXPECT_EQ(detector.palm.row_width, 18u);
  EXPECT_EQ(detector.palm.input.size(), 110592u);
  // A limit of 0 hands is no error: the frame goes through the palm stage and gives an empty list.
  EXPECT_TRUE(run(detector, grey_frame(64, 64)).empty());
}

}  // namespace
}  // namespace hand_detection
