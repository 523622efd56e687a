// The desktop's pointer of a headless GNOME session moved and pressed through the queue of
// MutterDesktopInput, read back from a full-screen Wayland window; its failures reported.

#include "desktop_wayland/desktop_input.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "concurrency/channel.h"
#include "desktop_wayland/mutter_monitors.h"
#include "desktop_wayland_testing/mutter_session.h"
#include "desktop_wayland_testing/wayland_window.h"

namespace desktop_wayland {
namespace {

// The input with its failures on a channel.
struct ReportedInput {
  std::pair<concurrency::Sender<std::string>, concurrency::Receiver<std::string>> failures =
      concurrency::make_unbounded_channel<std::string>();
  MutterDesktopInput input{make_mutter_monitor_source(),
                           [sender = failures.first](const std::string& error) mutable {
                             (void)sender.try_send(error);
                           }};
};

// The green window covers the monitor; its "shown" line read.
bool shown_full_screen(testing::WaylandWindow& window) {
  return testing::wait_until_full_screen({0, 255, 0}) && window.process().read_line() == "shown";
}

TEST(MutterDesktopInput, MovesAndPressesWhereTheDesktopPointSays) {
  testing::WaylandWindow window("#00ff00");
  ASSERT_TRUE(shown_full_screen(window));
  ReportedInput reported;
  ASSERT_TRUE(reported.input.send(PointerMoveTo{300.0, 200.0}));
  EXPECT_EQ(window.process().read_line(std::chrono::seconds(30)), "entered 300 200");
  ASSERT_TRUE(reported.input.send(PointerButtonChange{PointerButton::right, true}));
  ASSERT_TRUE(reported.input.send(PointerButtonChange{PointerButton::right, false}));
  EXPECT_EQ(window.process().read_line(std::chrono::seconds(30)), "pressed 3 300 200");
  EXPECT_FALSE(reported.failures.second.try_recv().has_value());
}

TEST(MutterDesktopInput, APointOffEveryMonitorIsReported) {
  ReportedInput reported;
  ASSERT_TRUE(reported.input.send(PointerMoveTo{1920.0, 10.0}));
  EXPECT_EQ(reported.failures.second.recv(), "no monitor at 1920, 10");
}

TEST(MutterDesktopInput, InputAfterMutterWentAwayIsReportedAndTheQueueEnds) {
  testing::WaylandWindow window("#00ff00");
  ASSERT_TRUE(shown_full_screen(window));
  ReportedInput reported;
  ASSERT_TRUE(reported.input.send(PointerMoveTo{10.0, 10.0}));
  EXPECT_EQ(window.process().read_line(std::chrono::seconds(30)), "entered 10 10");
  ASSERT_EQ(::kill(testing::mutter_process(), SIGKILL), 0);
  ASSERT_TRUE(reported.input.send(PointerMoveTo{20.0, 20.0}));
  ASSERT_TRUE(reported.input.send(PointerButtonChange{PointerButton::left, true}));
  auto first = reported.failures.second.recv();
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE(first->empty());
  auto second = reported.failures.second.recv();
  ASSERT_TRUE(second.has_value());
  EXPECT_FALSE(second->empty());
}

}  // namespace
}  // namespace desktop_wayland
