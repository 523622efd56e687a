// The listener on a private Xvfb: what other clients and XTest do reaches the callback as hook
// events, whatever window has the focus; its thread is named, stopped and joined; without a
// display it says so once.

#include "input_hooks/input_listener.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "concurrency_testing/thread_names.h"
#include "desktop_testing/private_x_server.h"
#include "input_hooks/simulated_input.h"
#include "platform_testing/scoped_env.h"
#include "x_clients.h"

namespace input_hooks {
namespace {

using namespace std::chrono_literals;
using testing::HeardEvents;
using Raw = RawKey::Kind;

template <class Kind>
auto is(Kind kind) {
  return [kind](const HookEvent& event) {
    const auto* held = std::get_if<Kind>(&event.kind);
    return held != nullptr && *held == kind;
  };
}

std::vector<HookEventKind> kinds_of(const std::vector<HookEvent>& events) {
  std::vector<HookEventKind> kinds;
  for (const HookEvent& event : events) {
    if (!std::holds_alternative<PointerMove>(event.kind)) kinds.push_back(event.kind);
  }
  return kinds;
}

// Moves the pointer until the listener reports it: from then on it hears everything.
void wait_until_listening(HeardEvents& heard) {
  for (int k = 0; k < 300; ++k) {
    const PointerMove probe{static_cast<double>(1 + k % 2), 1.0};
    ASSERT_TRUE(simulate_input(probe).has_value());
    if (heard.try_take_until(is(probe), 100ms)) {
      heard.clear();
      return;
    }
  }
  FAIL() << "the listener never heard the pointer";
}

class InputListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listener_.emplace([this](const HookEvent& event) { heard_.add(event); });
    wait_until_listening(heard_);
  }

  desktop::testing::PrivateXServer server_;
  platform::testing::ScopedEnv display_{"DISPLAY", server_.display()};
  HeardEvents heard_;
  std::optional<InputHookListener> listener_;
};

TEST_F(InputListenerTest, AnotherClientsKeysArriveWithTheirCodesWhileXevHasTheFocus) {
  testing::Xev xev(server_.display());
  testing::run_xdotool(server_.display(), {"key", "a"});
  const auto events = heard_.take_until(is(KeyUp{NamedKey::KeyA}));
  ASSERT_EQ(kinds_of(events),
            (std::vector<HookEventKind>{KeyDown{NamedKey::KeyA}, KeyUp{NamedKey::KeyA}}));
  EXPECT_EQ(events.back().platform_code, 38);
  EXPECT_EQ(events.back().scan_code, 30u);
  EXPECT_EQ(events.back().name, std::nullopt);
  EXPECT_TRUE(xev.printed({"keycode 38"})) << "xev did not have the focus";
}

TEST_F(InputListenerTest, KeycodesGiveTheirNamedKeyOrARawKey) {
  struct Case {
    std::uint32_t keycode;
    HookKey key;
  };
  for (const Case& c :
       {Case{64, NamedKey::Alt}, Case{108, NamedKey::AltGr}, Case{104, NamedKey::KpReturn},
        Case{133, NamedKey::MetaLeft}, Case{172, RawKey{Raw::LinuxXorgKeycode, 172}}}) {
    const HookKey raw = RawKey{Raw::LinuxXorgKeycode, c.keycode};
    ASSERT_TRUE(simulate_input(KeyDown{raw}).has_value());
    ASSERT_TRUE(simulate_input(KeyUp{raw}).has_value());
    const auto events = heard_.take_until(is(KeyUp{c.key}));
    EXPECT_EQ(kinds_of(events), (std::vector<HookEventKind>{KeyDown{c.key}, KeyUp{c.key}}))
        << c.keycode;
  }
}

TEST_F(InputListenerTest, ButtonsAndWheelNotches) {
  struct Case {
    std::string xdotool_button;
    std::vector<HookEventKind> heard;
  };
  const auto click = [](HookButton button) {
    return std::vector<HookEventKind>{ButtonDown{button}, ButtonUp{button}};
  };
  for (const Case& c :
       {Case{"1", click(HookButton::Left)}, Case{"2", click(HookButton::Middle)},
        Case{"3", click(HookButton::Right)}, Case{"8", click(HookButton::unknown(1))},
        Case{"9", click(HookButton::unknown(2))}, Case{"10", click(HookButton::unknown(3))},
        Case{"4", {WheelScroll{0, 1}}}, Case{"5", {WheelScroll{0, -1}}},
        Case{"6", {WheelScroll{-1, 0}}}, Case{"7", {WheelScroll{1, 0}}}}) {
    testing::run_xdotool(server_.display(), {"click", c.xdotool_button});
    const HookEventKind last = c.heard.back();
    const auto events =
        heard_.take_until([&](const HookEvent& event) { return event.kind == last; });
    EXPECT_EQ(kinds_of(events), c.heard) << "button " << c.xdotool_button;
    // A left click after it: nothing more may come before it.
    ASSERT_TRUE(simulate_input(ButtonDown{HookButton::Left}).has_value());
    ASSERT_TRUE(simulate_input(ButtonUp{HookButton::Left}).has_value());
    EXPECT_EQ(kinds_of(heard_.take_until(is(ButtonUp{HookButton::Left}))), click(HookButton::Left))
        << "after button " << c.xdotool_button;
  }
}

TEST_F(InputListenerTest, MotionIsThePointersRootPosition) {
  ASSERT_TRUE(simulate_input(PointerMove{300.0, 400.0}).has_value());
  heard_.take_until(is(PointerMove{300.0, 400.0}));
  ASSERT_TRUE(simulate_input(PointerMoveBy{-20, 5}).has_value());
  heard_.take_until(is(PointerMove{280.0, 405.0}));
}

TEST_F(InputListenerTest, TheThreadIsNamedAndJoinedWhenStopped) {
  EXPECT_EQ(concurrency::testing::threads_named("input-hooks"), 1u);
  listener_->stop();
  EXPECT_EQ(concurrency::testing::threads_named("input-hooks"), 0u);
}

TEST(InputListenerMouseOnly, HearsNoKeys) {
  desktop::testing::PrivateXServer server;
  const platform::testing::ScopedEnv display("DISPLAY", server.display());
  HeardEvents heard;
  std::jthread listening([&](std::stop_token stop) {
    constexpr HookKind mouse[] = {HookKind::MouseHook};
    EXPECT_TRUE(install_input_listener_callback([&](const HookEvent& event) { heard.add(event); },
                                                mouse, stop));
  });
  wait_until_listening(heard);
  ASSERT_TRUE(simulate_input(KeyDown{NamedKey::KeyA}).has_value());
  ASSERT_TRUE(simulate_input(KeyUp{NamedKey::KeyA}).has_value());
  ASSERT_TRUE(simulate_input(ButtonDown{HookButton::Right}).has_value());
  ASSERT_TRUE(simulate_input(ButtonUp{HookButton::Right}).has_value());
  EXPECT_EQ(
      kinds_of(heard.take_until(is(ButtonUp{HookButton::Right}))),
      (std::vector<HookEventKind>{ButtonDown{HookButton::Right}, ButtonUp{HookButton::Right}}));
}

TEST(InputListenerWithoutDisplay, TheFirstHookAskedForFails) {
  const platform::testing::ScopedEnv display("DISPLAY", ":4093");
  constexpr HookKind both[] = {HookKind::KeyboardHook, HookKind::MouseHook};
  constexpr HookKind mouse[] = {HookKind::MouseHook};
  const std::stop_source never;
  EXPECT_EQ(install_input_listener_callback([](const HookEvent&) {}, both, never.get_token()),
            std::unexpected(ListenError{ListenError::Kind::KeyHookError, kNoDisplayCode}));
  EXPECT_EQ(install_input_listener_callback([](const HookEvent&) {}, mouse, never.get_token()),
            std::unexpected(ListenError{ListenError::Kind::MouseHookError, kNoDisplayCode}));
  EXPECT_EQ(error_text(ListenError{ListenError::Kind::MouseHookError, 2}), "MouseHookError(2)");
}

TEST(InputListenerWithoutDisplay, TheThreadSaysSoOnceAndEnds) {
  const platform::testing::ScopedEnv display("DISPLAY", ":4093");
  ::testing::internal::CaptureStdout();
  {
    InputHookListener listener([](const HookEvent&) {});
    listener.stop();
  }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error in listening KeyHookError(1)\n");
}

}  // namespace
}  // namespace input_hooks
