/*
 * Feeds hand-built datagrams straight to the decoder, without a socket. The tests fix the units,
 * the axis signs, the ignored tail, the reach limit and the exact text of each refusal.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "opentrack/protocol.h"
#include "opentrack/tests/datagrams.h"

namespace ar_drivers::opentrack {
namespace {

TEST(OpenTrackDatagram, PositionInCentimetresAndZeroAnglesGiveTheIdentity) {
  const auto event = decode_datagram(datagram({100, 0, 50, 0, 0, 0}));
  ASSERT_TRUE(event);
  ASSERT_TRUE(event->position);
  // 100 cm on x becomes -1 m, as x changes sign; 50 cm on z becomes 0.5 m.
  EXPECT_EQ(*event->position, (Vec3{-1.0f, -0.0f, 0.5f}));
  EXPECT_EQ(event->orientation, (Quat{1, 0, 0, 0}));
}

TEST(OpenTrackDatagram, OnlyTheFirst48BytesCount) {
  const auto exact = decode_datagram(datagram({12, -3, 7, 30, -10, 5}));
  // The padding is not zero, so a decoder that read past byte 48 would be likely to give another
  // result.
  const auto longer = decode_datagram(datagram({12, -3, 7, 30, -10, 5}, 60, 0xAB));
  ASSERT_TRUE(exact);
  EXPECT_EQ(longer, exact);
}

TEST(OpenTrackDatagram, YawTurnsTheOtherWayAboutTheVerticalAxis) {
  const auto event = decode_datagram(datagram({0, 0, 0, 90, 0, 0}));
  ASSERT_TRUE(event);
  // A turn of 90 degrees has a half angle of 45, whose sine and cosine are both sqrt(0.5). The
  // negative y marks the opposite direction.
  const float half = std::sqrt(0.5f);
  EXPECT_NEAR(event->orientation.w, half, 1e-6f);
  EXPECT_NEAR(event->orientation.y, -half, 1e-6f);
  EXPECT_NEAR(event->orientation.x, 0.0f, 1e-6f);
  EXPECT_NEAR(event->orientation.z, 0.0f, 1e-6f);
}

TEST(OpenTrackDatagram, APositionUpTo500MetresIsKept) {
  // -50000 cm is exactly 500 m after the sign change, and the limit is inclusive.
  const auto event = decode_datagram(datagram({-50000, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(event) << event.error().text();
  ASSERT_TRUE(event->position);
  EXPECT_FLOAT_EQ(event->position->x, 500.0f);
}

TEST(OpenTrackDatagram, BadDatagramsAreErrorsThatSayWhy) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The values sit on either side of the checks: 1e300 is finite as a double but not as a float,
  // 2.8e40 cm is 2.8e38 m and just fits a float, and 50001 cm is 500.01 m.
  const struct {
    std::vector<std::uint8_t> bytes;
    const char* text;
  } cases[] = {
      {{}, "No data received from socket"},
      {datagram({1, 2, 3, 4, 5, 6}, 47), "OpenTrack UDP packet too short: 47 bytes (expected 48)"},
      {datagram({1, 2, 3, 4, 5, 6}, 1), "OpenTrack UDP packet too short: 1 bytes (expected 48)"},
      {datagram({nan, 0, 0, 0, 0, 0}), "OpenTrack UDP packet holds a pose that is not finite"},
      {datagram({0, 0, 0, 0, inf, 0}), "OpenTrack UDP packet holds a pose that is not finite"},
      {datagram({1e300, 0, 0, 0, 0, 0}), "OpenTrack UDP packet holds a pose that is not finite"},
      {datagram({0, 0, 0, 1e300, 0, 0}), "OpenTrack UDP packet holds a pose that is not finite"},
      // Finite, but far beyond any room: the outputs' scaling would overflow.
      {datagram({0, -2.8e40, 0, 0, 0, 0}), "OpenTrack UDP packet holds a position beyond 500 m"},
      {datagram({0, 0, 50001, 0, 0, 0}), "OpenTrack UDP packet holds a position beyond 500 m"},
  };
  for (const auto& c : cases) {
    const auto event = decode_datagram(c.bytes);
    ASSERT_FALSE(event) << c.text;
    EXPECT_EQ(event.error().text(), c.text);
  }
}

}  // namespace
}  // namespace ar_drivers::opentrack
