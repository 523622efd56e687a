/*
 * Checks brightness adjustment, copying and RGBA conversion on frames of a few pixels, with the
 * expected bytes written out. frame_of builds the frames, so a test states only bytes, size and
 * stride.
 */
#include "hand_detection/camera_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hand_detection {
namespace {

// Takes width before height, the reverse of CameraFrame's member order, and sets 3 channels.
CameraFrame frame_of(std::vector<std::uint8_t> pixels, std::int32_t width, std::int32_t height,
                     std::size_t stride) {
  return CameraFrame{std::move(pixels), stride, height, width, 3};
}

TEST(AdjustBrightness, RoundsHalvesAwayFromZeroAndClamps) {
  struct Case {
    std::uint8_t in;
    float scale, bias;
    std::uint8_t out;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 12.5 and 10.5 tell rounding rules apart: rounding halves to even would give 12 and 10.
  for (const Case& c : {Case{10, 1.25f, 0.0f, 13},                             // 12.5 rounds up
                        Case{3, 0.5f, 0.0f, 2},                                // 1.5 rounds up
                        Case{200, 2.0f, 0.0f, 255},                            // above 255
                        Case{100, 2.0f, 0.0f, 200}, Case{10, 1.0f, 0.5f, 11},  // 10.5 rounds up
                        Case{77, 1.0f, 0.0f, 77},                              // identity
                        Case{10, 1.0f, -20.0f, 0},                             // negative
                        Case{10, nan, 0.0f, 0},                                // NaN
                        Case{10, 1.0f, 1e-8f, 10}})  // within epsilon of identity
  {
    CameraFrame frame = frame_of({c.in}, 1, 1, 3);
    adjust_brightness(frame, c.scale, c.bias);
    // int() prints the input as a number; a uint8_t would print as a character.
    EXPECT_EQ(frame.pixels[0], c.out) << int(c.in) << " * " << c.scale << " + " << c.bias;
  }
}

TEST(CopyFrame, ReusesStorageAndAdjustsOnlyTheCopy) {
  const CameraFrame source = frame_of({10, 20, 30, 40, 50, 60}, 2, 1, 6);
  // 64 bytes of storage are more than the 6 to be copied, so assign has no need to allocate.
  CameraFrame destination = frame_of(std::vector<std::uint8_t>(64, 0), 4, 4, 12);
  const auto* storage = destination.pixels.data();
  // The first byte becomes 10 * 2 + 1 = 21, the last 60 * 2 + 1 = 121.
  copy_frame_adjusted(destination, source, 2.0f, 1.0f);
  EXPECT_EQ(destination.pixels, (std::vector<std::uint8_t>{21, 41, 61, 81, 101, 121}));
  EXPECT_EQ(destination.pixels.data(), storage);
  EXPECT_EQ(destination.width, 2);
  EXPECT_EQ(destination.stride, 6u);
  EXPECT_EQ(source.pixels[0], 10);
}

TEST(FrameToRgba, SwapsChannelsAndDropsIncompleteRows) {
  // Two rows with stride 8 (two padding bytes), the second row cut short.
  const CameraFrame frame = frame_of({1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9}, 2, 2, 8);
  // The two padding bytes are skipped, and row 1 has 3 of the 6 bytes it needs, so only two pixels
  // come out.
  EXPECT_EQ(frame_to_rgba(frame), (std::vector<std::uint8_t>{3, 2, 1, 255, 6, 5, 4, 255}));
  // A width of 0 returns before a row is looked at.
  EXPECT_TRUE(frame_to_rgba(frame_of({}, 0, 5, 0)).empty());
}

TEST(FrameToRgba, ConvertsTheCompleteRowsOfATwoByTwoFrame) {
  struct Case {
    std::size_t bytes;
    std::vector<std::uint8_t> rgba;
  };
  // 12 bytes hold two rows of 6; 9 leave the second row 3 short, so it is dropped whole, even
  // though its first pixel is there.
  for (const Case& c : {Case{12, {3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255, 12, 11, 10, 255}},
                        Case{9, {3, 2, 1, 255, 6, 5, 4, 255}}}) {
    std::vector<std::uint8_t> pixels(c.bytes);
    for (std::size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<std::uint8_t>(i + 1);
    EXPECT_EQ(frame_to_rgba(frame_of(std::move(pixels), 2, 2, 6)), c.rgba) << c.bytes << " bytes";
  }
}

}  // namespace
}  // namespace hand_detection
