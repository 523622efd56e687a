#include "desktop_wayland/remote_input.h"

#include <gtest/gtest.h>

#include "desktop_wayland_testing/wayland_window.h"

namespace desktop_wayland {
namespace {

TEST(MutterRemoteInput, ClicksReachTheWindowUnderThePointer) {
  testing::WaylandWindow window("#0000ff");
  ASSERT_TRUE(testing::wait_until_full_screen({255, 0, 0}));
  auto input = MutterRemoteInput::open("Meta-0");
  ASSERT_TRUE(input.has_value()) << input.error();
  EXPECT_EQ(window.process().read_line(), "shown");
  ASSERT_TRUE((*input)->move_to(300, 200).has_value());
  EXPECT_EQ(window.process().read_line(std::chrono::seconds(30)), "entered 300 200");
  ASSERT_TRUE((*input)->click(300, 200, PointerButton::left).has_value());
  EXPECT_EQ(window.process().read_line(std::chrono::seconds(30)), "pressed 1 300 200");
  ASSERT_TRUE((*input)->click(1500, 900, PointerButton::right).has_value());
  EXPECT_EQ(window.process().read_line(std::chrono::seconds(30)), "pressed 3 1500 900");
}

TEST(MutterRemoteInput, RefusesAnUnknownMonitor) {
  EXPECT_FALSE(MutterRemoteInput::open("HDMI-9").has_value());
}

}  // namespace
}  // namespace desktop_wayland
