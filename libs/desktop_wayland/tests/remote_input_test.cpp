#include "desktop_wayland/remote_input.h"

#include <gtest/gtest.h>

#include "desktop_wayland/mutter_monitors.h"
#include "desktop_wayland/screen_cast_capture.h"
#include "desktop_wayland_testing/wayland_window.h"

namespace desktop_wayland {
namespace {

using desktop::CaptureFrame;
using desktop::FrameHandOff;

// Until the monitor shows the window's colour in every corner: it is full screen and drawn.
void wait_until_full_screen(testing::Bgr colour) {
  auto monitors = make_mutter_monitor_source()->list_monitors();
  ASSERT_TRUE(monitors && !monitors->empty());
  auto ended = run_screen_cast_capture(
      {{}, desktop::display_target(monitors->front()), 30, false}, {}, [&](CaptureFrame frame) {
        const std::uint32_t right = frame.width - 1, bottom = frame.height - 1;
        for (auto [x, y] : {std::pair{0u, 0u}, {right, 0u}, {0u, bottom}, {right, bottom}}) {
          if (testing::texel_at(*frame.texture, x, y) != colour) return FrameHandOff::taken;
        }
        return FrameHandOff::receiver_gone;
      });
  ASSERT_TRUE(ended.has_value()) << ended.error();
}

TEST(MutterRemoteInput, ClicksReachTheWindowUnderThePointer) {
  testing::WaylandWindow window("#0000ff");
  wait_until_full_screen({255, 0, 0});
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
