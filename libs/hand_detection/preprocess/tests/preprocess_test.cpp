/*
 * Exercises the resize, letterbox, crop and tensor functions through their public interface. The
 * resize is compared with Pillow, run as a separate Python process on the same bytes; the other
 * tests use sizes and transforms whose results can be worked out by hand. Frames are seeded noise,
 * optionally with padded rows, so that a mix-up of stride and width shows in the pixels.
 */
#include "hand_detection/preprocess.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "scratch_dir.h"

namespace hand_detection {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatEq;

// `padding` adds bytes to each row's stride, and they are filled with noise like the rest.
CameraFrame random_frame(std::int32_t width, std::int32_t height, std::uint32_t seed,
                         std::size_t padding = 0) {
  CameraFrame frame{.stride = static_cast<std::size_t>(width) * 3 + padding,
                    .height = height,
                    .width = width,
                    .channels = 3};
  frame.pixels.resize(frame.stride * static_cast<std::size_t>(height));
  std::mt19937 random(seed);
  for (auto& byte : frame.pixels)
    byte = static_cast<std::uint8_t>(random());
  return frame;
}

// Drops the row padding, giving the layout that both resample and the Pillow script read.
std::vector<std::uint8_t> packed(const CameraFrame& frame) {
  std::vector<std::uint8_t> bytes;
  for (std::int32_t r = 0; r < frame.height; ++r) {
    const auto* row = frame.pixels.data() + r * frame.stride;
    bytes.insert(bytes.end(), row, row + frame.width * 3);
  }
  return bytes;
}

// Pillow's bilinear resize of a packed three-channel image.
constexpr std::string_view kPillowResize = R"(
import sys
from PIL import Image
source, width, height, out_width, out_height, target = sys.argv[1:]
with open(source, 'rb') as f:
    image = Image.frombytes('RGB', (int(width), int(height)), f.read())
resized = image.resize((int(out_width), int(out_height)), Image.Resampling.BILINEAR)
with open(target, 'wb') as f:
    f.write(resized.tobytes())
)";

struct ResampleCase {
  std::int32_t width, height, out_width, out_height;
};

class AgainstPillow : public ::testing::TestWithParam<ResampleCase> {};

TEST_P(AgainstPillow, WithinOneGreyLevel) {
  const std::string python = testing::python();
  ASSERT_FALSE(python.empty()) << "no python3 at TARN_PYTHON";
  const ResampleCase c = GetParam();
  const CameraFrame frame = random_frame(c.width, c.height, 7 + c.out_width);
  const std::vector<std::uint8_t> source = packed(frame);
  const testing::ScratchDir dir("pillow_resize");
  const std::string script(kPillowResize);
  const std::string target = dir.file("out.raw");
  // The order of the arguments must match the unpacking of sys.argv in the script.
  const std::string command = fmt::format(
      "{} {} {} {} {} {} {} {}", python, dir.write("resize.py", std::span(script)),
      dir.write("in.raw", std::span(source)), c.width, c.height, c.out_width, c.out_height, target);
  // A failed script, for example when Pillow is not installed, stops the test here, before its
  // output is read.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(target, std::ios::binary);
  const std::vector<std::uint8_t> expected{std::istreambuf_iterator<char>(in), {}};

  Preprocessor workspace;
  std::vector<std::uint8_t> ours;
  resample(workspace, source, c.width, c.height, c.out_width, c.out_height, ours);
  // Has to be an ASSERT: the loop below indexes both buffers by the size of ours.
  ASSERT_EQ(ours.size(), expected.size());
  int worst = 0;
  for (std::size_t i = 0; i < ours.size(); ++i)
    worst = std::max(worst, std::abs(int{ours[i]} - int{expected[i]}));
  // One level of difference is allowed, so the fixed-point rounding need not match Pillow's bit
  // for bit.
  EXPECT_LE(worst, 1);
}

// Covers reductions, enlargements and, with 100 x 3 to 7 x 50, an axis of each kind in one resize.
INSTANTIATE_TEST_SUITE_P(
    Sizes, AgainstPillow,
    ::testing::Values(ResampleCase{1280, 720, 192, 108}, ResampleCase{55, 55, 223, 223},
                      ResampleCase{300, 300, 224, 224}, ResampleCase{640, 480, 192, 144},
                      ResampleCase{17, 9, 40, 31}, ResampleCase{100, 3, 7, 50}));

// Neither filter pass runs when both sizes are equal, so the bytes must come through exactly.
TEST(Resample, EqualSizeIsCopied) {
  const CameraFrame frame = random_frame(224, 224, 3);
  Preprocessor workspace;
  std::vector<std::uint8_t> out;
  resample(workspace, frame.pixels, 224, 224, 224, 224, out);
  EXPECT_EQ(out, frame.pixels);
}

struct LetterboxCase {
  std::int32_t width, height, target;
  std::int32_t resized_width, resized_height, left, top;
};

class Letterbox : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(Letterbox, PicturePlacedOnBlack) {
  const LetterboxCase c = GetParam();
  // White, so every padding byte that is not zero shows.
  CameraFrame frame = random_frame(c.width, c.height, 1, 5);
  // Overwrites the row padding as well. A white source stays at 255 through the filter because the
  // weights are normalised.
  std::ranges::fill(frame.pixels, 255);
  Preprocessor workspace;
  auto fitted = fit_resize(workspace, frame, c.target, c.target);
  ASSERT_TRUE(fitted) << fitted.error();
  EXPECT_EQ(fitted->resized.width, c.resized_width);
  EXPECT_EQ(fitted->resized.height, c.resized_height);
  const CameraFrame& out = fitted->letterboxed;
  ASSERT_EQ(out.width, c.target);
  ASSERT_EQ(out.height, c.target);
  EXPECT_EQ(out.stride, static_cast<std::size_t>(c.target) * 3);
  EXPECT_EQ(out.channels, 3);
  for (std::int32_t y = 0; y < c.target; ++y)
    for (std::int32_t x = 0; x < c.target; ++x) {
      const bool inside =
          x >= c.left && x < c.left + c.resized_width && y >= c.top && y < c.top + c.resized_height;
      // Looks at the first channel of each pixel.
      ASSERT_EQ(out.pixels[y * out.stride + x * 3], inside ? 255 : 0) << x << ", " << y;
    }
}

// Sides are truncated: 10 x 1000 scales by 0.192 to a width of 1.92, so 1, with (192 - 1) / 2 = 95
// black columns on the left. For 55 x 55 into 224 the product falls just short of 224 in floating
// point, hence 223, and the odd pixel goes right and below.
INSTANTIATE_TEST_SUITE_P(Frames, Letterbox,
                         ::testing::Values(LetterboxCase{1280, 720, 192, 192, 108, 0, 42},
                                           LetterboxCase{640, 480, 192, 192, 144, 0, 24},
                                           LetterboxCase{720, 1280, 192, 108, 192, 42, 0},
                                           LetterboxCase{55, 55, 224, 223, 223, 0, 0},
                                           LetterboxCase{10, 1000, 192, 1, 192, 95, 0}));

// The scale is 1 and both margins are 0, so the letterboxed picture equals the source.
TEST(FitResize, SameSizeIsCopiedUnchanged) {
  const CameraFrame frame = random_frame(224, 224, 9);
  Preprocessor workspace;
  auto fitted = fit_resize(workspace, frame, 224, 224);
  ASSERT_TRUE(fitted);
  EXPECT_EQ(fitted->letterboxed.pixels, frame.pixels);
}

TEST(FitResize, RefusesWhatCannotBeScaled) {
  Preprocessor workspace;
  CameraFrame short_rows = random_frame(10, 10, 2);
  // A row of 10 pixels needs 30 bytes, so a stride of 20 is too short.
  short_rows.stride = 20;
  CameraFrame truncated = random_frame(10, 10, 2);
  // One byte fewer than the 300 that the layout describes.
  truncated.pixels.resize(truncated.pixels.size() - 1);
  // Besides these two, the list holds an empty frame, one whose height scales to 0 and a target
  // width of 0.
  for (const auto& [frame, w, h] :
       {std::tuple{CameraFrame{}, 192, 192}, std::tuple{random_frame(1000, 1, 3), 192, 192},
        std::tuple{short_rows, 192, 192}, std::tuple{truncated, 192, 192},
        std::tuple{random_frame(10, 10, 3), 0, 192}}) {
    auto fitted = fit_resize(workspace, frame, w, h);
    ASSERT_FALSE(fitted);
    EXPECT_EQ(fitted.error(), "resize: invalid dimensions");
  }
  // The workspace stays usable.
  EXPECT_TRUE(fit_resize(workspace, random_frame(20, 10, 4), 192, 192));
}

TEST(RotatedCrop, TranslationCopiesTheRegion) {
  const CameraFrame frame = random_frame(64, 48, 5, 7);
  Preprocessor workspace;
  // With no rotation, crop (u, v) shows source (u + 10, v + 20). The coordinates are whole
  // numbers, so nothing is blended and the bytes must match exactly; the 30 in the comparison is
  // 10 pixels of 3 bytes.
  const CameraFrame& crop = rotated_crop(workspace, frame, 30, 20, 1, 0, -10, -20);
  ASSERT_EQ(crop.width, 30);
  ASSERT_EQ(crop.height, 20);
  for (std::int32_t y = 0; y < 20; ++y)
    for (std::int32_t x = 0; x < 30 * 3; ++x)
      ASSERT_EQ(crop.pixels[y * crop.stride + x], frame.pixels[(y + 20) * frame.stride + 30 + x])
          << x << ", " << y;
}

TEST(RotatedCrop, OutsideTheSourceIsBlack) {
  CameraFrame frame = random_frame(40, 30, 6);
  std::ranges::fill(frame.pixels, 200);
  Preprocessor workspace;
  // Crop x = source x + 25: source columns up to 38 (width - 2) are sampled, beyond is black.
  const CameraFrame& crop = rotated_crop(workspace, frame, 30, 10, 1, 0, -25, 0);
  for (std::int32_t x = 0; x < 30; ++x) {
    // Crop columns 0 to 13 show source columns 25 to 38; from column 14 on the crop is black.
    const bool inside = x + 25 <= 38;
    EXPECT_EQ(crop.pixels[5 * crop.stride + x * 3], inside ? 200 : 0) << x;
  }
}

TEST(RotatedCrop, QuarterTurn) {
  const CameraFrame frame = random_frame(20, 20, 8);
  Preprocessor workspace;
  // a = 0, b = 1: crop (u, v) = (y, -x + 19), so crop (u, v) shows source (19 - v, u).
  const CameraFrame& crop = rotated_crop(workspace, frame, 18, 18, 0, 1, 0, 19);
  // Starts at 1 because crop row 0 would show source column 19, past the last sampled column 18,
  // and is black.
  for (std::int32_t v = 1; v < 18; ++v)
    for (std::int32_t u = 0; u < 18; ++u)
      ASSERT_EQ(crop.pixels[v * crop.stride + u * 3], frame.pixels[u * frame.stride + (19 - v) * 3])
          << u << ", " << v;
}

TEST(ImageToTensor, ReversesChannelsAndScales) {
  // One pixel with B = 0, G = 128 and R = 255, followed by a byte of row padding that must not
  // reach the tensor.
  const CameraFrame pixel{.pixels = {0, 128, 255, 0}, .stride = 4, .height = 1, .width = 1};
  std::vector<float> out(3);
  ASSERT_TRUE(image_to_tensor(pixel, out));
  EXPECT_THAT(out, ElementsAre(1.0f, FloatEq(0.50196081f), 0.0f));
  // Exact equality ties the result to a multiplication by the f32 constant, not just to a value
  // near 128 / 255.
  EXPECT_EQ(out[1], 128.0f * 0.003921569f);
}

TEST(ImageToTensor, RefusesAWrongLength) {
  const CameraFrame frame = random_frame(4, 3, 1);
  // One value short of the 36 needed; the 7.0 in every slot shows that a refused call writes
  // nothing.
  std::vector<float> out(4 * 3 * 3 - 1, 7.0f);
  auto done = image_to_tensor(frame, out);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "tensor buffer length mismatch");
  EXPECT_EQ(out, std::vector<float>(out.size(), 7.0f));
}

}  // namespace
}  // namespace hand_detection
