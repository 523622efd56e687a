// Pointer moves injected into a private Xvfb, read back through xdotool and XQueryPointer.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <regex>
#include <string>

#include "desktop_testing/private_x_server.h"
#include "input_hooks/simulated_input.h"
#include "input_hooks/xtest_connection.h"
#include "platform_testing/child_process.h"
#include "platform_testing/scoped_env.h"

namespace input_hooks {
namespace {

// Where xdotool, another client of the server, sees the pointer.
CursorPosition xdotool_location(const std::string& display) {
  platform::testing::ChildProcess xdotool("xdotool", {"getmouselocation"}, {{"DISPLAY", display}});
  EXPECT_EQ(xdotool.wait_for_exit(std::chrono::seconds(30)), 0) << xdotool.standard_error();
  std::smatch match;
  const std::string& out = xdotool.standard_output();
  if (!std::regex_search(out, match, std::regex("x:(-?\\d+) y:(-?\\d+)"))) {
    ADD_FAILURE() << "xdotool said: " << out;
    return {};
  }
  return {std::stod(match[1]), std::stod(match[2])};
}

class SimulateInputTest : public ::testing::Test {
 protected:
  desktop::testing::PrivateXServer server_{"3840x1080x24"};
  platform::testing::ScopedEnv display_{"DISPLAY", server_.display()};
};

TEST_F(SimulateInputTest, AMoveLandsOnThePixelThatHoldsThePoint) {
  struct Case {
    PointerMove move;
    CursorPosition expected;
  };
  for (const Case& c : {Case{{2880.0, 540.0}, {2880, 540}}, Case{{110.75, 220.25}, {110, 220}},
                        Case{{0.0, 0.0}, {0, 0}}, Case{{3839.5, 1079.9}, {3839, 1079}}}) {
    ASSERT_TRUE(simulate_input(c.move).has_value());
    EXPECT_EQ(xdotool_location(server_.display()), c.expected) << c.move.x << ", " << c.move.y;
    EXPECT_EQ(cursor_position(), c.expected);
  }
}

TEST_F(SimulateInputTest, APointBeyondTheScreenStopsAtItsEdge) {
  ASSERT_TRUE(simulate_input(PointerMove{9000.0, -40.0}).has_value());
  EXPECT_EQ(cursor_position(), (CursorPosition{3839, 0}));
}

TEST_F(SimulateInputTest, APositionThatIsNotFiniteIsRefusedAndMovesNothing) {
  ASSERT_TRUE(simulate_input(PointerMove{100.0, 200.0}).has_value());
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  for (const PointerMove move : {PointerMove{nan, 5.0}, PointerMove{5.0, inf}}) {
    const auto moved = simulate_input(move);
    ASSERT_FALSE(moved.has_value());
    EXPECT_NE(moved.error().message.find("not finite"), std::string::npos) << moved.error().message;
  }
  EXPECT_EQ(xdotool_location(server_.display()), (CursorPosition{100, 200}));
}

TEST_F(SimulateInputTest, AConnectionOfItsOwnMovesThePointerOfTheDisplayNamed) {
  const platform::testing::ScopedEnv no_display("DISPLAY", std::nullopt);
  auto connection = XTestConnection::open(server_.display().c_str());
  ASSERT_TRUE(connection.has_value()) << connection.error().message;
  ASSERT_TRUE(connection->move_pointer_to(1234.0, 567.0).has_value());
  EXPECT_EQ(connection->pointer_position(), (CursorPosition{1234, 567}));
  EXPECT_EQ(xdotool_location(server_.display()), (CursorPosition{1234, 567}));
}

TEST(SimulateInputWithoutDisplay, FailsAndOpensTheDisplayOnceThereIsOne) {
  {
    const platform::testing::ScopedEnv display("DISPLAY", ":4093");
    const auto moved = simulate_input(PointerMove{10.0, 10.0});
    ASSERT_FALSE(moved.has_value());
    EXPECT_EQ(moved.error().message, "cannot open the X display \":4093\"");
    EXPECT_EQ(cursor_position(), std::nullopt);
  }
  desktop::testing::PrivateXServer server;
  const platform::testing::ScopedEnv display("DISPLAY", server.display());
  ASSERT_TRUE(simulate_input(PointerMove{10.0, 20.0}).has_value());
  EXPECT_EQ(xdotool_location(server.display()), (CursorPosition{10, 20}));
}

TEST(SimulateInputWithoutXTest, IsRefusedAndSaysWhy) {
  desktop::testing::PrivateXServer server("640x480x24", {"-extension", "XTEST"});
  const platform::testing::ScopedEnv display("DISPLAY", server.display());
  const auto moved = simulate_input(PointerMove{10.0, 20.0});
  ASSERT_FALSE(moved.has_value());
  EXPECT_EQ(moved.error().message, "the X server has no XTEST extension");
  EXPECT_FALSE(XTestConnection::open(server.display().c_str()).has_value());
}

}  // namespace
}  // namespace input_hooks
