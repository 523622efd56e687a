/*
 * Checks the driver's protocol at the byte level: decoding a single IMU frame, cutting frames out
 * of a stream and encoding commands. Frames come from the shared frame helper and are then damaged
 * at fixed offsets to provoke a refusal. The single-frame tests call decode_frame directly, while
 * the buffer tests append pieces and take frames out until next_frame gives none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "frames.h"
#include "xreal_one/protocol.h"

namespace ar_drivers::xreal_one {
namespace {

using testing::Bytes;
using testing::frame;
using testing::joined;

// The result is a view into bytes, which must outlive it and hold at least kFrameSize bytes.
std::span<const std::uint8_t, kFrameSize> as_frame(const Bytes& bytes) {
  return std::span(bytes).first<kFrameSize>();
}

TEST(XrealOneFrameTest, DecodesTheTimestampAndTurnsTheAxes) {
  const Bytes bytes = frame(1'234'567'890, {0.1f, 0.2f, 0.3f}, {1.0f, 9.0f, 2.0f});
  const auto decoded = decode_frame(as_frame(bytes));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, (ImuFrame{1'234'567'890, {0.1f, 0.2f, 0.3f}, {1.0f, 9.0f, 2.0f}}));
  // The event's axes are the frame's (-x, -z, -y): acceleration (1, 9, 2) becomes (-1, -2, -9),
  // and the gyroscope is turned the same way. The timestamp is divided by 1000 with the remainder
  // dropped, so 1'234'567'890 gives 1'234'567.
  EXPECT_EQ(imu_event(*decoded), (glasses_event::Imu{ImuSample{
                                     .timestamp_us = 1'234'567,
                                     .accelerometer = {-1.0f, -2.0f, -9.0f},
                                     .gyroscope = {-0.1f, -0.3f, -0.2f},
                                 }}));
}

TEST(XrealOneFrameTest, RefusesImplausibleFrames) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  // The gyroscope is limited per axis: (1000, -1000, 0) passes although its length is about 1414.
  // Gravity is judged by the length of the vector, so (3, 4, 0) passes with exactly 5, and the
  // bounds 5 and 15 are themselves accepted.
  const struct {
    std::string what;
    std::array<float, 3> gyroscope;
    std::array<float, 3> accelerometer;
    bool valid;
  } cases[] = {
      {"resting", {0, 0, 0}, {0, 9.81f, 0}, true},
      {"gyroscope at its limit", {1000, -1000, 0}, {0, 9.81f, 0}, true},
      {"gravity at 5", {0, 0, 0}, {3, 4, 0}, true},
      {"gravity at 15", {0, 0, 0}, {0, 0, -15}, true},
      {"gyroscope past 1000", {1000.5f, 0, 0}, {0, 9.81f, 0}, false},
      {"gyroscope not a number", {0, nan, 0}, {0, 9.81f, 0}, false},
      {"accelerometer infinite", {0, 0, 0}, {0, inf, 0}, false},
      {"accelerometer axis past 100", {0, 0, 0}, {100.5f, -100, 0}, false},
      {"everything zero", {0, 0, 0}, {0, 0, 0}, false},
      {"gravity at 4.9", {0, 0, 0}, {0, 4.9f, 0}, false},
      {"gravity past 15", {0, 0, 0}, {0, 15.1f, 0}, false},
  };
  for (const auto& c : cases) {
    const Bytes bytes = frame(1, c.gyroscope, c.accelerometer);
    EXPECT_EQ(decode_frame(as_frame(bytes)).has_value(), c.valid) << c.what;
  }
}

TEST(XrealOneFrameTest, NeedsTheMarkerSomewhereInTheFrame) {
  Bytes bytes = frame(1, {0, 0, 0});
  // Only the six bytes at offsets 60 to 65 change, so the refusal comes from the lost marker and
  // not from the readings.
  std::fill(bytes.begin() + 60, bytes.begin() + 66, 0x5A);
  EXPECT_FALSE(decode_frame(as_frame(bytes)));
  // Writing the marker at 78 instead of back at 60 shows that the decoder searches for it rather
  // than expecting one offset.
  std::copy(kFrameMarker.begin(), kFrameMarker.end(), bytes.begin() + 78);  // the last place
  EXPECT_TRUE(decode_frame(as_frame(bytes)));
}

class FrameBufferTest : public ::testing::Test {
 protected:
  // Consumes the frames it reports, so a second call without new bytes finds nothing.
  std::vector<std::uint64_t> timestamps() {
    std::vector<std::uint64_t> found;
    while (auto next = buffer.next_frame())
      found.push_back(next->timestamp);
    return found;
  }

  FrameBuffer buffer;
};

TEST_F(FrameBufferTest, GivesFramesOneAtATime) {
  buffer.append(joined({frame(1000, {}), frame(2000, {})}));
  EXPECT_EQ(buffer.next_frame()->timestamp, 1000u);
  EXPECT_EQ(buffer.next_frame()->timestamp, 2000u);
  EXPECT_FALSE(buffer.next_frame());
  EXPECT_EQ(buffer.size(), 0u);
}

TEST_F(FrameBufferTest, WaitsForTheRestOfASplitFrame) {
  const Bytes whole = frame(7000, {});
  // The same buffer serves every cut, so each round also shows that the previous one left nothing
  // behind to disturb the next frame.
  for (const std::size_t cut : {1u, 5u, 6u, 40u, 83u}) {
    buffer.append(std::span(whole).first(cut));
    EXPECT_FALSE(buffer.next_frame()) << cut;
    buffer.append(std::span(whole).subspan(cut));
    EXPECT_EQ(timestamps(), std::vector<std::uint64_t>{7000}) << cut;
  }
}

TEST_F(FrameBufferTest, SkipsGarbageAndGarbledFrames) {
  Bytes garbled = frame(2000, {});
  std::fill(garbled.begin() + 34, garbled.begin() + 38, 0xFF);  // the gyroscope's x: NaN
  // The length 4.9 lies just under the accepted minimum of 5, so this frame is complete and well
  // formed but still refused.
  Bytes weak = frame(3000, {}, {0, 4.9f, 0});
  Bytes cut_short = frame(4000, {});
  cut_short.resize(50);  // a header whose frame never finished: the next header is found in it
  buffer.append(joined({Bytes{1, 2, 3, 0x28, 0x36}, frame(1000, {}), Bytes(17, 0xEE), garbled, weak,
                        cut_short, frame(5000, {})}));
  // Frame 2000 falls to its NaN, 3000 to its weak gravity and 4000 to its missing end. Frame 5000
  // must still be found, so dropping a bad frame may not swallow the bytes of the one behind it.
  EXPECT_EQ(timestamps(), (std::vector<std::uint64_t>{1000, 5000}));
}

TEST_F(FrameBufferTest, KeepsOnlyAPossibleHeaderStartOfGarbage) {
  buffer.append(Bytes(100'000, 0x11));
  EXPECT_FALSE(buffer.next_frame());
  // Garbage must not pile up: of 100,000 bytes, fewer than a header's length may stay, since no
  // more than that can be the start of a header still arriving.
  EXPECT_LT(buffer.size(), kFrameHeader.size());
  const Bytes whole = frame(9000, {});
  // The first four bytes of a real frame end the garbage. Dropping them with the rest would lose
  // frame 9000, whose remaining bytes come in the next append.
  buffer.append(joined({Bytes(50, 0x11), std::vector(whole.begin(), whole.begin() + 4)}));
  EXPECT_FALSE(buffer.next_frame());
  buffer.append(std::span(whole).subspan(4));
  EXPECT_EQ(timestamps(), std::vector<std::uint64_t>{9000});
}

TEST(XrealOneCommandTest, HasTheGlassesBytes) {
  // The three commands differ in their first two bytes and in the last, index 13, which carries
  // the value: brightness 7 ends in 0x07, and display mode false ends in 0x00.
  EXPECT_EQ(brightness_command(7),
            (Command{0x27, 0x1C, 0, 0, 0, 0x08, 0x80, 0, 0, 0x01, 0x1A, 0x02, 0x08, 0x07}));
  EXPECT_EQ(display_mode_command(true),
            (Command{0x28, 0x22, 0, 0, 0, 0x08, 0x80, 0, 0, 0x01, 0x1A, 0x02, 0x08, 0x01}));
  EXPECT_EQ(display_mode_command(false)[13], 0x00);
  EXPECT_EQ(electrochromic_film_command(2),
            (Command{0x27, 0x27, 0, 0, 0, 0x08, 0x80, 0, 0, 0x01, 0x1A, 0x02, 0x08, 0x02}));
}

}  // namespace
}  // namespace ar_drivers::xreal_one
