// The pure parts of the pose outputs: the Monado frame's and the websocket message's bytes, the
// host literals, the pointer's pixels for a turn, and the standard-input command words.

#include <gtest/gtest.h>

#include <cstring>

#include "ar_server_plugins/cli_command_handler.h"
#include "ar_server_plugins/host_address.h"
#include "ar_server_plugins/pose_wire.h"
#include "ar_server_plugins/server_mouse_handler.h"

namespace orvale::ar_server_plugins {
namespace {

// The frame is 376 bytes: an 8-byte header, the orientation at 104 as four floats, the position at
// 120 as three floats, and zeros elsewhere.
TEST(MonadoFrame, HeaderOrientationAndPositionSitWhereTheDriverReadsThem) {
  const MonadoFrame identity = monado_frame(glm::quat(1, 0, 0, 0), std::nullopt);
  ASSERT_EQ(identity.size(), 376u);
  const std::uint8_t header[] = {0x6D, 0x6E, 0x64, 0x72, 0x6D, 0x74, 0x33, 0x00};
  EXPECT_EQ(std::memcmp(identity.data(), header, 8), 0);
  // glm's constructor takes w first but the frame holds x, y, z, w, so the identity is three zero
  // floats and then 1.0f, 0x3F800000, low byte first.
  const std::uint8_t orientation[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F};
  EXPECT_EQ(std::memcmp(identity.data() + 104, orientation, 16), 0);
  // The skip covers the orientation alone, so bytes 120 to 131 are checked as well: a pose without
  // a position leaves zeros there.
  for (std::size_t at = 8; at < 376; ++at) {
    if (at >= 104 && at < 120) continue;
    EXPECT_EQ(identity[at], 0) << "byte " << at;
  }

  // x = 0.5 (00 00 00 3F), position (1, -2, 0.25).
  const MonadoFrame moved =
      monado_frame(glm::quat(0.5f, 0.5f, 0.5f, 0.5f), glm::vec3(1, -2, 0.25f));
  // With four equal components this pins down their offsets but not their order; the identity
  // above does that for w.
  const std::uint8_t half[] = {0x00, 0x00, 0x00, 0x3F};
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(std::memcmp(moved.data() + 104 + 4 * i, half, 4), 0) << i;
  // Low byte first: 1.0f is 0x3F800000, -2.0f is 0xC0000000 and 0.25f is 0x3E800000.
  const std::uint8_t position[12] = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00,
                                     0x00, 0xC0, 0x00, 0x00, 0x80, 0x3E};
  EXPECT_EQ(std::memcmp(moved.data() + 120, position, 12), 0);
  for (std::size_t at = 132; at < 376; ++at)
    EXPECT_EQ(moved[at], 0) << "byte " << at;
}

// The message is x, y, z, w as doubles, so w begins at byte 24. 1.0 is 0x3FF0000000000000, whose
// two non-zero bytes land at 30 and 31.
TEST(WebSocketPose, OrientationAsFourLittleEndianDoubles) {
  const WebSocketPose identity = websocket_pose(glm::quat(1, 0, 0, 0));
  std::uint8_t expected[32] = {};
  expected[30] = 0xF0;
  expected[31] = 0x3F;
  EXPECT_EQ(std::memcmp(identity.data(), expected, 32), 0);

  // glm takes w first: x = -0.5 (E0 BF at the end), y = 0.25.
  const WebSocketPose turned = websocket_pose(glm::quat(0.5f, -0.5f, 0.25f, 0.5f));
  // -0.5 is 0xBFE0000000000000 and 0.25 is 0x3FD0000000000000; two different values would show x
  // and y swapped.
  const std::uint8_t minus_half[] = {0, 0, 0, 0, 0, 0, 0xE0, 0xBF};
  const std::uint8_t quarter[] = {0, 0, 0, 0, 0, 0, 0xD0, 0x3F};
  EXPECT_EQ(std::memcmp(turned.data(), minus_half, 8), 0);
  EXPECT_EQ(std::memcmp(turned.data() + 8, quarter, 8), 0);
}

TEST(HostAddress, OnlyAddressLiteralsAreTaken) {
  struct Case {
    const char* host;
    const char* text;  // null: refused
  };
  // An IPv6 host gets its brackets when the address is printed, to keep its colons apart from the
  // port's. The input must come without brackets, port or surrounding spaces.
  const Case cases[] = {{"127.0.0.1", "127.0.0.1:4242"}, {"::1", "[::1]:4242"},
                        {"0.0.0.0", "0.0.0.0:4242"},     {"fe80::1", "[fe80::1]:4242"},
                        {"localhost", nullptr},          {"", nullptr},
                        {"127.0.0.1:80", nullptr},       {"[::1]", nullptr},
                        {"256.1.1.1", nullptr},          {" 127.0.0.1", nullptr}};
  for (const Case& c : cases) {
    const auto address = parse_host_address({.host = c.host, .port = 4242});
    if (c.text) {
      ASSERT_TRUE(address.has_value()) << c.host;
      EXPECT_EQ(address_text(*address), c.text);
    } else {
      ASSERT_FALSE(address.has_value()) << c.host;
      EXPECT_EQ(address.error(),
                std::string("\"") + c.host + "\" is not an IPv4 or IPv6 address literal");
    }
  }
}

// angleAxis expects an axis of unit length and an angle in radians.
glm::quat about(const glm::vec3& axis, float radians) {
  return glm::angleAxis(radians, axis);
}

TEST(PointerMove, TheTurnTimesTheSensitivityCutTowardZero) {
  const glm::vec3 up{0, 1, 0};
  const glm::vec3 right{1, 0, 0};
  const glm::quat start = about(up, 0.3f);
  struct Case {
    glm::quat to;
    bool invert;
    std::pair<int, int> pixels;
  };
  // The turn is multiplied on the right, so it is about the start pose's own axes. At 2000 pixels
  // per radian 0.01025 gives 20.5 pixels: the half keeps float error away from a whole number, and
  // -20.5 must become -20, where rounding down would give -21.
  const Case cases[] = {
      {start * about(up, 0.01025f), false, {-20, 0}},  // 20.5 cut to 20
      {start * about(up, 0.01025f), true, {20, 0}},
      {start * about(up, -0.01025f), false, {20, 0}},
      {start * about(right, 0.00525f), false, {0, -10}},  // 10.5
      {start * about(up, 0.0004f), false, {0, 0}},        // 0.8 of a pixel
      {start, false, {0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pointer_move(start, c.to, 2000.0f, c.invert), c.pixels);
  // Far past the integer range: held at its ends.
  EXPECT_EQ(pointer_move(start, start * about(up, 1.0f), 1e30f, false).first,
            std::numeric_limits<int>::min());
}

TEST(CliCommandWords, TrimmedAndCaseSensitive) {
  // Spaces, tabs and a carriage return are dropped at the ends, so a line that ended in CR LF
  // still matches.
  EXPECT_EQ(cli_command_of(" r "), data::CliCommand::Recenter);
  EXPECT_EQ(cli_command_of("rp\r"), data::CliCommand::ResetPose);
  EXPECT_EQ(cli_command_of("\tc"), data::CliCommand::Calibrate);
  // The whole word has to match: "rr" is not taken for "r", and the space inside "r p" is not
  // removed to make "rp".
  for (const char* other : {"R", "", "help", "r p", "rr", "C"})
    EXPECT_EQ(cli_command_of(other), std::nullopt) << other;
}

}  // namespace
}  // namespace orvale::ar_server_plugins
