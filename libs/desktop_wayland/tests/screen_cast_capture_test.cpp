// Captures of a headless GNOME session's monitor through Mutter's screen cast and PipeWire, with
// a full-screen window of a known colour on it.

#include "desktop_wayland/screen_cast_capture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include "desktop_wayland/mutter_monitors.h"
#include "desktop_wayland_testing/mutter_process.h"
#include "desktop_wayland_testing/wayland_window.h"
#include "platform_testing/child_process.h"

namespace desktop_wayland {
namespace {

using desktop::CaptureFrame;
using desktop::FrameHandOff;

desktop::CaptureTarget first_monitor() {
  auto monitors = make_mutter_monitor_source()->list_monitors();
  if (!monitors || monitors->empty()) throw std::runtime_error("no monitor listed");
  return desktop::display_target(monitors->front());
}

testing::Bgr centre_of(const CaptureFrame& frame) {
  return testing::texel_at(*frame.texture, frame.width / 2, frame.height / 2);
}

TEST(ScreenCastCapture, DeliversTheMonitorsPixelsAtItsSize) {
  testing::WaylandWindow window("#ff0000");
  std::optional<std::uint32_t> node;
  std::uint32_t frames = 0;
  CaptureFrame last;
  auto ended = run_screen_cast_capture(
      {{}, first_monitor(), 30, false}, {},
      [&](CaptureFrame frame) {
        ++frames;
        last = frame;
        // The window may take a few frames to come up full screen.
        return centre_of(frame) == testing::red ? FrameHandOff::receiver_gone : FrameHandOff::taken;
      },
      [&](std::uint32_t id) { node = id; });
  ASSERT_TRUE(ended.has_value()) << ended.error();
  EXPECT_TRUE(node.has_value());
  EXPECT_GE(frames, 1u);
  EXPECT_EQ(last.width, 1920u);
  EXPECT_EQ(last.height, 1080u);
  EXPECT_EQ(testing::texel_at(*last.texture, 0, 0), testing::red);
  EXPECT_EQ(testing::texel_at(*last.texture, 1919, 1079), testing::red);
}

TEST(ScreenCastCapture, EndsWithAnErrorWhenMutterGoesAway) {
  const pid_t mutter = testing::mutter_process();
  testing::WaylandWindow window("#ff0000", "#0000ff");  // frames keep coming
  bool killed = false;
  auto ended = run_screen_cast_capture({{}, first_monitor(), 30, false}, {}, [&](CaptureFrame) {
    if (!killed) killed = ::kill(mutter, SIGKILL) == 0;
    return FrameHandOff::taken;
  });
  EXPECT_TRUE(killed);
  EXPECT_FALSE(ended.has_value());
}

TEST(ScreenCastCapture, EndsWhenStopIsAskedBeforeTheStreamBegins) {
  std::stop_source stop;
  stop.request_stop();
  auto ended = run_screen_cast_capture({{}, first_monitor(), 30, true}, stop.get_token(),
                                       [](CaptureFrame) { return FrameHandOff::taken; });
  EXPECT_TRUE(ended.has_value()) << ended.error();
}

TEST(ScreenCastCapture, RefusesAWindowAndAnUnknownMonitor) {
  desktop::CaptureTarget window{desktop::CaptureTargetKind::Window, "a window", 42, 0, 0, 42};
  desktop::CaptureTarget unknown{desktop::CaptureTargetKind::Display, "gone", 7, 0, 0, 7};
  for (const auto& target : {window, unknown}) {
    auto ended = run_screen_cast_capture({{}, target, 30, true}, {},
                                         [](CaptureFrame) { return FrameHandOff::taken; });
    EXPECT_FALSE(ended.has_value()) << target.title;
  }
}

}  // namespace
}  // namespace desktop_wayland
