// Input sent to xev's window on a private Xvfb: found by id, WM_CLASS, exact title or a part of
// the title in any case; xev prints the events as sent by another client.

#include "input_hooks/window_input.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "desktop_testing/private_x_server.h"
#include "input_hooks/simulated_input.h"
#include "platform_testing/scoped_env.h"
#include "x_clients.h"

namespace input_hooks {
namespace {

class WindowInputTest : public ::testing::Test {
 protected:
  desktop::testing::PrivateXServer server_;
  platform::testing::ScopedEnv display_{"DISPLAY", server_.display()};
  testing::Xev xev_{server_.display()};
};

TEST_F(WindowInputTest, AButtonAtAPointOfTheWindowFoundByAPartOfItsTitle) {
  ::testing::internal::CaptureStdout();
  const auto sent =
      send_input_to_window(ButtonDownAt{HookButton::Left, 10, 20}, std::string("event tester"));
  const std::string printed = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(sent.has_value()) << sent.error().message;
  EXPECT_TRUE(
      xev_.printed({"ButtonPress event", "synthetic YES", "(10,20), root:(52,72)", "button 1"}))
      << xev_.output();
  EXPECT_EQ(printed, fmt::format("Button press sent to window {:#x} at (10, 20): ok\n", xev_.id()));
}

TEST_F(WindowInputTest, KeysReachTheWindowByIdOrExactTitle) {
  for (const WindowTarget& target :
       {WindowTarget{WindowId{xev_.id()}}, WindowTarget{"Event Tester"}}) {
    const std::size_t from = xev_.size();
    ASSERT_TRUE(send_input_to_window(KeyDown{NamedKey::KeyA}, target).has_value());
    ASSERT_TRUE(send_input_to_window(KeyUp{NamedKey::KeyA}, target).has_value());
    EXPECT_TRUE(
        xev_.printed({"KeyPress event", "KeyRelease event", "synthetic YES", "keycode 38"}, from))
        << xev_.output().substr(from);
  }
}

TEST_F(WindowInputTest, TheWindowClassComesBeforeTitles) {
  platform::testing::ChildProcess xlogo("xlogo", {"-geometry", "100x100+500+500"},
                                        {{"DISPLAY", server_.display()}});
  testing::XevOf watcher(server_.display(), testing::window_named(server_.display(), "^xlogo$"));
  for (const std::string name : {"xlogo", "XLogo"}) {
    EXPECT_TRUE(watcher.shows(
        [&] { ASSERT_TRUE(send_input_to_window(KeyDown{NamedKey::KeyB}, name).has_value()); },
        {"KeyPress event", "synthetic YES", "keycode 56"}))
        << watcher.output();
  }
}

TEST_F(WindowInputTest, MotionAndWheelAreRelativeToTheWindow) {
  ASSERT_TRUE(
      send_input_to_window(PointerMove{140.0, 150.0}, std::string("Event Tester")).has_value());
  EXPECT_TRUE(xev_.printed({"MotionNotify event", "(98,98), root:(140,150)"})) << xev_.output();
  ASSERT_TRUE(simulate_input(PointerMove{60.0, 80.0}).has_value());
  const std::size_t from = xev_.size();
  ASSERT_TRUE(send_input_to_window(WheelScroll{0, -1}, std::string("Event Tester")).has_value());
  EXPECT_TRUE(xev_.printed({"synthetic YES", "(18,28), root:(60,80)", "button 5"}, from))
      << xev_.output().substr(from);
}

TEST_F(WindowInputTest, InputWithoutPlaceOrWindowFails) {
  struct Case {
    HookEventKind input;
    WindowTarget target;
    std::string message;
  };
  for (const Case& c :
       {Case{KeyDown{NamedKey::KeyA}, std::string("no such window"),
             "no window matches the target"},
        Case{ButtonDown{HookButton::Left}, std::string("Event Tester"),
             "only input with a place can be posted to a window"},
        Case{PointerMoveBy{1, 1}, std::string("Event Tester"),
             "only input with a place can be posted to a window"},
        Case{ButtonDownAt{HookButton::unknown(1), 1, 1}, std::string("Event Tester"),
             "the mouse button Unknown(1) cannot be posted"},
        Case{KeyDown{NamedKey::Function}, std::string("Event Tester"),
             "the key Function has no X keycode"}}) {
    const auto sent = send_input_to_window(c.input, c.target);
    ASSERT_FALSE(sent.has_value()) << c.message;
    EXPECT_EQ(sent.error().message, c.message);
  }
}

}  // namespace
}  // namespace input_hooks
