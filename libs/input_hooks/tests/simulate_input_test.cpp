// Input injected into a private Xvfb through XTest, seen by xdotool, xev and XQueryPointer.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <regex>
#include <string>

#include "desktop_testing/private_x_server.h"
#include "input_hooks/simulated_input.h"
#include "input_hooks/xtest_connection.h"
#include "platform_testing/child_process.h"
#include "platform_testing/scoped_env.h"
#include "x_clients.h"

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

TEST_F(SimulateInputTest, ARelativeMoveGoesOnFromWhereThePointerIs) {
  ASSERT_TRUE(simulate_input(PointerMove{100.0, 200.0}).has_value());
  EXPECT_EQ(xdotool_location(server_.display()), (CursorPosition{100, 200}));
  ASSERT_TRUE(simulate_input(PointerMoveBy{-20, 0}).has_value());
  EXPECT_EQ(xdotool_location(server_.display()), (CursorPosition{80, 200}));
}

TEST_F(SimulateInputTest, XevSeesKeysByTheirKeycodeWhateverTheKeysForm) {
  testing::Xev xev(server_.display());
  using Raw = RawKey::Kind;
  for (const HookKey& key :
       {HookKey{NamedKey::KeyA}, HookKey{UnknownKey{0x41}}, HookKey{RawKey{Raw::ScanCode, 0x1E}},
        HookKey{RawKey{Raw::WinVirtualKeycode, 0x41}}, HookKey{RawKey{Raw::LinuxXorgKeycode, 38}},
        HookKey{RawKey{Raw::LinuxConsoleKeycode, 30}}}) {
    const std::size_t from = xev.size();
    ASSERT_TRUE(simulate_input(KeyDown{key}).has_value()) << key_text(key);
    ASSERT_TRUE(simulate_input(KeyUp{key}).has_value()) << key_text(key);
    EXPECT_TRUE(xev.printed({"KeyPress event", "KeyRelease event", "keycode 38"}, from))
        << key_text(key) << ": " << xev.output().substr(from);
  }
}

TEST_F(SimulateInputTest, XevSeesButtonsAndWheelNotchesAsButtons) {
  testing::Xev xev(server_.display());
  ASSERT_TRUE(simulate_input(PointerMove{100.0, 100.0}).has_value());
  struct Case {
    std::function<std::expected<void, SimulateError>()> inject;
    std::string button;
  };
  for (const Case& c :
       {Case{[] {
               return simulate_input(WheelScroll{0, -1});
             },
             "button 5"},
        Case{[] { return send_wheel_scroll(0, 1); }, "button 4"},
        Case{[] { return send_wheel_scroll(-1, 0); }, "button 6"},
        Case{[] { return send_left_click(); }, "button 1"},
        Case{[] { return simulate_input(ButtonDown{HookButton::unknown(1)}); }, "button 8"}}) {
    const std::size_t from = xev.size();
    ASSERT_TRUE(c.inject().has_value()) << c.button;
    EXPECT_TRUE(xev.printed({"ButtonPress event", c.button}, from))
        << c.button << ": " << xev.output().substr(from);
  }
}

TEST_F(SimulateInputTest, InputWithoutAnXCodeIsRefused) {
  using Raw = RawKey::Kind;
  struct Case {
    HookEventKind input;
    std::string message;
  };
  for (const Case& c :
       {Case{KeyDown{NamedKey::Function}, "the key Function has no X keycode"},
        Case{KeyUp{NamedKey::Hangul}, "the key Hangul has no X keycode"},
        Case{KeyDown{NamedKey::Hanji}, "the key Hanji has no X keycode"},
        Case{KeyDown{UnknownKey{0x07}}, "the key Unknown(7) has no X keycode"},
        Case{KeyDown{RawKey{Raw::MacVirtualKeycode, 0}},
             "the key RawKey(MacVirtualKeycode(0)) has no X keycode"},
        Case{KeyDown{RawKey{Raw::LinuxXorgKeycode, 300}},
             "the key RawKey(LinuxXorgKeycode(300)) has no X keycode"},
        Case{ButtonDown{HookButton::unknown(0)}, "the mouse button Unknown(0) has no X button"},
        Case{WheelScroll{0, 300}, "the wheel delta 300 is beyond 273 notches"},
        Case{WheelScroll{-274, 0}, "the wheel delta -274 is beyond 273 notches"},
        Case{ButtonDownAt{HookButton::Left, 1, 2},
             "a button at a window's point can only be posted to that window"}}) {
    const auto sent = simulate_input(c.input);
    ASSERT_FALSE(sent.has_value()) << c.message;
    EXPECT_EQ(sent.error().message, c.message);
  }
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
