/*
 * Pins the rounding and capping rules of the capture size functions with tables of inputs and
 * expected results. Scaling to a preset rounds odd sizes down to even, while cropping floors and
 * then steps odd values away from zero, so the two are not interchangeable. The frame-size tests
 * then turn areas, including negative, NaN and huge ones, into a final size.
 */
#include "capture_targets/output_size.h"

#include <gtest/gtest.h>

#include <limits>

namespace capture_targets {
namespace {

using common_kvo::Resolution;
using desktop::Dimensions;

TEST(ScaledOutputSize, ScalesDownToThePresetWidthKeepingTheAspect) {
  struct Case {
    Dimensions target;
    Resolution resolution;
    Dimensions output;
  };
  // A preset caps the longer side and the other follows: 768 * 1280 / 1366 = 719.65, floored to
  // 719, made even as 718. Captured sets no cap but still evens, so 1279 becomes 1278.
  const Case cases[] = {
      {{2560, 1440}, Resolution::R1080p, {1920, 1080}},
      {{3440, 1440}, Resolution::R1080p, {1920, 802}},  // 803.72 floored, made even
      {{1366, 768}, Resolution::R720p, {1280, 718}},
      {{1280, 720}, Resolution::R2160p, {1280, 720}},  // never scaled up
      {{1920, 1080}, Resolution::R480p, {640, 360}},
      {{1280, 720}, Resolution::R1080p, {1280, 720}},
      {{1920, 1200}, Resolution::R720p, {1280, 800}},
      {{3440, 1440}, Resolution::R720p, {1280, 534}},
      {{1080, 1920}, Resolution::R1080p, {1080, 1920}},  // portrait: the height is capped
      {{7680, 4320}, Resolution::R4320p, {7680, 4320}},
      {{1279, 721}, Resolution::Captured, {1278, 720}},
      {{1921, 1081}, Resolution::R1440p, {1920, 1080}},
      {{1920, 0}, Resolution::R1080p, {1920, 0}},  // no height
      {{1919, 0}, Resolution::R1080p, {1918, 0}},
      {{0, 0}, Resolution::R1080p, {0, 0}},
      {{0, 0}, Resolution::Captured, {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scaled_output_size(c.target, c.resolution), c.output)
        << c.target.width << "x" << c.target.height << " at " << json::debug_text(c.resolution);
  }
}

TEST(EvenCropArea, FloorsThenMovesOddValuesAwayFromZero) {
  struct Case {
    double value;
    double even;
  };
  // -2.5 floors to -3 and then moves to -4; 0.9 floors to 0, which is already even.
  const Case cases[] = {{1919.5, 1920}, {1921, 1922}, {1920, 1920}, {1919.4, 1920},
                        {1079.6, 1080}, {0, 0},       {0.9, 0},     {-3, -4},
                        {-2.5, -4},     {-2, -2},     {-0.5, -2}};
  for (const auto& c : cases) {
    auto area = even_crop_area({c.value, c.value, c.value, c.value});
    EXPECT_EQ(area, (CaptureArea{c.even, c.even, c.even, c.even})) << c.value;
  }
}

TEST(OutputFrameSize, ReportsAnEvenCropAtItsOwnSize) {
  // 1919.4 becomes 1920 and 1079.6 becomes 1080 here, so nothing odd is left to round down.
  auto area = even_crop_area({0, 0, 1919.4, 1079.6});
  EXPECT_EQ(output_frame_size(area, Resolution::Captured), (Dimensions{1920, 1080}));
}

TEST(OutputFrameSize, TreatsNegativeAndHugeAreasSafely) {
  EXPECT_EQ(output_frame_size({0, 0, -640, -480}, Resolution::Captured), (Dimensions{0, 0}));
  // One negative side empties both, even with 480 as the other.
  EXPECT_EQ(output_frame_size({0, 0, -640, 480}, Resolution::R720p), (Dimensions{0, 0}));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(output_frame_size({0, 0, nan, nan}, Resolution::R720p), (Dimensions{0, 0}));
  // 1e12 does not fit 32 bits; the result is the largest even value that does.
  EXPECT_EQ(output_frame_size({0, 0, 1e12, 1e12}, Resolution::Captured),
            (Dimensions{0xfffffffe, 0xfffffffe}));
  EXPECT_EQ(output_frame_size({0, 0, 1e12, 1e12}, Resolution::R1080p), (Dimensions{1920, 1920}));
}

}  // namespace
}  // namespace capture_targets
