// Captures of a private Xvfb: the root at a monitor's area, a window of another program through
// its composite pixmap, and how a capture ends.

// gtest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "desktop/capture.h"
#include "desktop_testing/private_x_server.h"
#include "desktop_testing/top_level_windows.h"
#include "platform_testing/child_process.h"

namespace desktop {
namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;
using platform::testing::run_to_end;

struct Bgr {
  std::uint8_t b = 0, g = 0, r = 0;
  bool operator==(const Bgr&) const = default;
};
constexpr Bgr kRed{0, 0, 255};
constexpr Bgr kBlue{255, 0, 0};

// What the capture thread delivered: frames counted, the distinct textures, the last frame's
// size and the colour of one of its pixels (read on the capture thread while it hands over).
class FrameLog {
 public:
  explicit FrameLog(FrameHandOff answer = FrameHandOff::taken) : answer_(answer) {}

  FrameHandOff receive(const CaptureFrame& frame) {
    std::lock_guard lock(mutex_);
    ++frames_;
    textures_.insert(frame.texture.get());
    kept_.push_back(frame.texture);
    width_ = frame.width;
    height_ = frame.height;
    const std::size_t x = std::min(sample_x_, frame.width - 1);
    const std::size_t y = std::min(sample_y_, frame.height - 1);
    const std::byte* texel = &frame.texture->pixels()[(y * frame.width + x) * 4];
    colour_ = {std::to_integer<std::uint8_t>(texel[0]), std::to_integer<std::uint8_t>(texel[1]),
               std::to_integer<std::uint8_t>(texel[2])};
    changed_.notify_all();
    return answer_;
  }
  void finish(std::expected<void, std::string> result) {
    std::lock_guard lock(mutex_);
    result_ = std::move(result);
    changed_.notify_all();
  }

  // Where the colour is read from now on.
  void sample_at(std::uint32_t x, std::uint32_t y) {
    std::lock_guard lock(mutex_);
    sample_x_ = x;
    sample_y_ = y;
    frames_ = 0;
  }

  // Waits (generously: the machine is loaded) until the last frame shows the colour at this size.
  bool wait_for_frame(Bgr colour, std::uint32_t width, std::uint32_t height) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] {
      return frames_ > 0 && colour_ == colour && width_ == width && height_ == height;
    });
  }
  bool wait_for_frame_not(Bgr colour) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] { return frames_ > 0 && colour_ != colour; });
  }
  std::optional<std::expected<void, std::string>> wait_for_end() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 60s, [&] { return result_.has_value(); });
    return result_;
  }
  // What came last, for failure messages.
  std::string last() const {
    std::lock_guard lock(mutex_);
    return std::to_string(frames_) + " frames, the last " + std::to_string(width_) + "x" +
           std::to_string(height_) + " BGR " + std::to_string(colour_.b) + "," +
           std::to_string(colour_.g) + "," + std::to_string(colour_.r);
  }
  std::size_t textures() const {
    std::lock_guard lock(mutex_);
    return textures_.size();
  }
  std::uint64_t frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
  }

 private:
  FrameHandOff answer_;
  std::uint32_t sample_x_ = 5;
  std::uint32_t sample_y_ = 5;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t frames_ = 0;
  std::set<const SharedCaptureTexture*> textures_;
  std::vector<std::shared_ptr<SharedCaptureTexture>> kept_;  // so that addresses stay distinct
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  Bgr colour_;
  std::optional<std::expected<void, std::string>> result_;
};

// run_capture on a thread of the test's, stopped and joined with the object.
class RunningCapture {
 public:
  RunningCapture(CaptureRequest request, FrameLog& log)
      : thread_([request = std::move(request), &log](std::stop_token stop) {
          log.finish(run_capture(request, stop,
                                 [&log](CaptureFrame frame) { return log.receive(frame); }));
        }) {}

 private:
  std::jthread thread_;
};

class CaptureTest : public ::testing::Test {
 protected:
  void set_root(const char* colour) {
    auto done = run_to_end("xsetroot", {"-display", x.display(), "-solid", colour});
    ASSERT_EQ(done.status, 0) << done.standard_error;
  }
  CaptureTarget only_monitor() {
    auto connection = X11Connection::open(x.display());
    EXPECT_TRUE(connection);
    auto monitors = make_xrandr_monitor_source(*connection).value()->list_monitors().value();
    EXPECT_EQ(monitors.size(), 1u);
    return display_target(monitors.front());
  }
  // The window with this title, once it is mapped.
  std::uint64_t window_titled(const std::string& title) {
    testing::TopLevelWindows windows(x.display());
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto found = windows.find(title)) return *found;
      std::this_thread::sleep_for(20ms);
    }
    ADD_FAILURE() << "no window titled " << title;
    return 0;
  }

  testing::PrivateXServer x{"1024x768x24"};
};

TEST_F(CaptureTest, AMonitorsCaptureFollowsTheRootInOneTexture) {
  set_root("red");
  FrameLog log;
  {
    RunningCapture capture({x.display(), only_monitor(), 30, true}, log);
    ASSERT_TRUE(log.wait_for_frame(kRed, 1024, 768)) << log.last();
    set_root("blue");
    ASSERT_TRUE(log.wait_for_frame(kBlue, 1024, 768)) << log.last();
  }
  auto result = log.wait_for_end();
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(*result) << result->error();
  EXPECT_EQ(log.textures(), 1u) << "frames of one size reuse the texture";
}

TEST_F(CaptureTest, NothingIsDeliveredWhileNothingChanges) {
  set_root("red");
  FrameLog log;
  RunningCapture capture({x.display(), only_monitor(), 60, false}, log);
  ASSERT_TRUE(log.wait_for_frame(kRed, 1024, 768)) << log.last();
  const std::uint64_t frames = log.frames();
  // Between the two colours every frame tick passes without damage: none of them delivers.
  set_root("blue");
  ASSERT_TRUE(log.wait_for_frame(kBlue, 1024, 768)) << log.last();
  EXPECT_LE(log.frames(), frames + 3) << "only the damaged frames are delivered";
}

// A window of this test's own connection, filled with one colour after another.
class PaintedWindow {
 public:
  PaintedWindow(const std::string& display, int x, int y, unsigned size)
      : display_(XOpenDisplay(display.c_str())) {
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, size, size, 0, 0, 0);
    XSetWindowAttributes unmanaged{.override_redirect = True};
    XChangeWindowAttributes(display_, window_, CWOverrideRedirect, &unmanaged);
    XMapWindow(display_, window_);
    XSync(display_, False);
  }
  ~PaintedWindow() { XCloseDisplay(display_); }
  PaintedWindow(const PaintedWindow&) = delete;
  PaintedWindow& operator=(const PaintedWindow&) = delete;

  // Waits until the server has drawn it.
  void paint(unsigned long rgb) {
    XSetWindowBackground(display_, window_, rgb);
    XClearWindow(display_, window_);
    XSync(display_, False);
  }

 private:
  Display* display_;
  Window window_ = 0;
};

TEST_F(CaptureTest, DamageOutsideTheCapturedMonitorIsNoFrame) {
  auto split = run_to_end("xrandr", {"--setmonitor", "left", "512/135x768/203+0+0", "none"},
                          {{"DISPLAY", x.display()}});
  ASSERT_EQ(split.status, 0) << split.standard_error;
  CaptureTarget left;
  {
    auto connection = X11Connection::open(x.display());
    ASSERT_TRUE(connection);
    const auto monitors = make_xrandr_monitor_source(*connection).value()->list_monitors().value();
    const auto found = std::ranges::find(monitors, "left", &MonitorInfo::device_name);
    ASSERT_NE(found, monitors.end());
    left = display_target(*found);
  }
  set_root("red");
  FrameLog log;
  RunningCapture capture({x.display(), left, 1000, false}, log);
  ASSERT_TRUE(log.wait_for_frame(kRed, 512, 768)) << log.last();
  log.sample_at(150, 150);  // counts from here

  // The other half changes all the time, then the captured half once.
  PaintedWindow elsewhere(x.display(), 700, 100, 200);
  for (int i = 0; i < 500; ++i)
    elsewhere.paint(i % 2 ? 0x00ff00 : 0xffff00);
  PaintedWindow inside(x.display(), 100, 100, 200);
  inside.paint(0x0000ff);
  ASSERT_TRUE(log.wait_for_frame(kBlue, 512, 768)) << log.last();
  EXPECT_LE(log.frames(), 3u) << "frames came from damage elsewhere: " << log.last();
}

// The cursor reports of a capture: the last one and how many pictures came.
class CursorLog {
 public:
  void receive(const CursorState& state) {
    std::lock_guard lock(mutex_);
    if (state.image != last_.image) ++images_;
    last_ = state;
    changed_.notify_all();
  }
  // Waits until the last report puts the hot spot there (none: hidden).
  bool wait_for_place(std::optional<std::pair<int, int>> at) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] {
      if (!last_.image) return false;
      if (!at) return !last_.place;
      return last_.place && last_.place->x == at->first && last_.place->y == at->second;
    });
  }
  CursorState last() const {
    std::lock_guard lock(mutex_);
    return last_;
  }
  int images() const {
    std::lock_guard lock(mutex_);
    return images_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  CursorState last_;
  int images_ = 0;
};

// run_capture with a cursor receiver on a thread of the test's.
class RunningCursorCapture {
 public:
  RunningCursorCapture(CaptureRequest request, FrameLog& frames, CursorLog& cursor)
      : thread_([request = std::move(request), &frames, &cursor](std::stop_token stop) {
          frames.finish(run_capture(
              request, stop, [&frames](CaptureFrame frame) { return frames.receive(frame); },
              [&cursor](const CursorState& state) { cursor.receive(state); }));
        }) {}

 private:
  std::jthread thread_;
};

TEST_F(CaptureTest, TheCursorIsReportedApartAndItsMovesAreNoFrames) {
  auto move_to = [&](const char* at_x, const char* at_y) {
    auto done = run_to_end("xdotool", {"mousemove", at_x, at_y}, {{"DISPLAY", x.display()}});
    EXPECT_EQ(done.status, 0) << done.standard_error;
  };
  set_root("red");
  move_to("100", "100");
  FrameLog frames;
  CursorLog cursor;
  RunningCursorCapture capture({x.display(), only_monitor(), 60, true}, frames, cursor);
  ASSERT_TRUE(frames.wait_for_frame(kRed, 1024, 768)) << frames.last();
  ASSERT_TRUE(cursor.wait_for_place(std::pair{100, 100}));
  const CursorState first = cursor.last();
  ASSERT_TRUE(first.image);
  EXPECT_GT(first.image->width, 0u);
  EXPECT_EQ(first.image->argb.size(), std::size_t{first.image->width} * first.image->height);
  EXPECT_EQ(first.place->frame_width, 1024u);
  EXPECT_EQ(first.place->frame_height, 768u);
  frames.sample_at(100, 100);  // counts from here
  // The root's cursor is black and white: it is never in a frame, and a move is none.
  move_to("300", "300");
  ASSERT_TRUE(cursor.wait_for_place(std::pair{300, 300}));
  move_to("500", "500");
  ASSERT_TRUE(cursor.wait_for_place(std::pair{500, 500}));
  EXPECT_EQ(frames.frames(), 0u) << "a move captured a frame: " << frames.last();
  EXPECT_EQ(cursor.images(), 1) << "the picture is read again only when it changes";
  set_root("blue");
  ASSERT_TRUE(frames.wait_for_frame(kBlue, 1024, 768)) << frames.last();
}

TEST_F(CaptureTest, TheCursorOnAnotherMonitorIsHidden) {
  auto split = run_to_end("xrandr", {"--setmonitor", "left", "512/135x768/203+0+0", "none"},
                          {{"DISPLAY", x.display()}});
  ASSERT_EQ(split.status, 0) << split.standard_error;
  CaptureTarget left;
  {
    auto connection = X11Connection::open(x.display());
    ASSERT_TRUE(connection);
    const auto monitors = make_xrandr_monitor_source(*connection).value()->list_monitors().value();
    const auto found = std::ranges::find(monitors, "left", &MonitorInfo::device_name);
    ASSERT_NE(found, monitors.end());
    left = display_target(*found);
  }
  auto move_to = [&](const char* at_x, const char* at_y) {
    auto done = run_to_end("xdotool", {"mousemove", at_x, at_y}, {{"DISPLAY", x.display()}});
    EXPECT_EQ(done.status, 0) << done.standard_error;
  };
  move_to("700", "300");
  FrameLog frames;
  CursorLog cursor;
  RunningCursorCapture capture({x.display(), left, 60, true}, frames, cursor);
  ASSERT_TRUE(cursor.wait_for_place(std::nullopt)) << "the cursor is on the other monitor";
  move_to("511", "767");
  ASSERT_TRUE(cursor.wait_for_place(std::pair{511, 767})) << "the last pixel is the monitor's";
  move_to("512", "300");
  ASSERT_TRUE(cursor.wait_for_place(std::nullopt));
}

TEST_F(CaptureTest, AWindowIsFollowedThroughResizesAndItsDestructionEndsTheCapture) {
  ChildProcess xlogo(
      "xlogo", {"-display", x.display(), "-bg", "red", "-fg", "red", "-geometry", "320x240+10+10"});
  const std::uint64_t window = window_titled("xlogo");
  ASSERT_NE(window, 0u);
  CaptureTarget target{CaptureTargetKind::Window,         "xlogo", window, 320, 240,
                       static_cast<std::uint32_t>(window)};
  FrameLog log;
  RunningCapture capture({x.display(), target, 30, true}, log);
  ASSERT_TRUE(log.wait_for_frame(kRed, 320, 240)) << log.last();

  auto resized = run_to_end("xdotool", {"windowsize", std::to_string(window), "800", "600"},
                            {{"DISPLAY", x.display()}});
  ASSERT_EQ(resized.status, 0) << resized.standard_error;
  ASSERT_TRUE(log.wait_for_frame(kRed, 800, 600)) << log.last();
  EXPECT_EQ(log.textures(), 2u) << "a new texture for the new size";

  xlogo.send_signal(SIGKILL);
  auto result = log.wait_for_end();
  ASSERT_TRUE(result.has_value()) << "a destroyed window ends the capture";
  EXPECT_TRUE(*result) << result->error();
}

TEST_F(CaptureTest, AReceiverThatIsGoneEndsTheCapture) {
  FrameLog log(FrameHandOff::receiver_gone);
  RunningCapture capture({x.display(), only_monitor(), 60, true}, log);
  auto result = log.wait_for_end();
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(*result) << result->error();
  EXPECT_EQ(log.frames(), 1u);
}

TEST_F(CaptureTest, ATargetThatDoesNotExistIsAnError) {
  const CaptureTarget missing[] = {
      {CaptureTargetKind::Display, "nowhere", 7, 0, 0, 7},
      {CaptureTargetKind::Window, "gone", 0x3fffff1, 0, 0, 0x3fffff1},
  };
  for (const CaptureTarget& target : missing) {
    FrameLog log;
    RunningCapture capture({x.display(), target, 60, true}, log);
    auto result = log.wait_for_end();
    ASSERT_TRUE(result.has_value()) << target.title;
    EXPECT_FALSE(*result) << target.title;
    EXPECT_EQ(log.frames(), 0u);
  }
}

TEST(CaptureOfALostServer, EndsWithAnErrorAndTheProcessGoesOn) {
  auto server = std::make_unique<testing::PrivateXServer>("640x480x24");
  const std::string display = server->display();
  CaptureTarget monitor;
  {
    auto connection = X11Connection::open(display);
    ASSERT_TRUE(connection);
    monitor = display_target(
        make_xrandr_monitor_source(*connection).value()->list_monitors().value().front());
  }
  FrameLog log;
  RunningCapture capture({display, monitor, 60, false}, log);
  ASSERT_TRUE(log.wait_for_frame({0, 0, 0}, 640, 480)) << log.last();
  server.reset();
  auto result = log.wait_for_end();
  ASSERT_TRUE(result.has_value());
  ASSERT_FALSE(*result);
  EXPECT_EQ(result->error(), "the connection to the X server was lost");
}

TEST(FrameInterval, ZeroMeansSixty) {
  EXPECT_EQ(frame_interval(0), frame_interval(60));
  EXPECT_EQ(frame_interval(30), std::chrono::nanoseconds(33'333'333));
}

}  // namespace
}  // namespace desktop
