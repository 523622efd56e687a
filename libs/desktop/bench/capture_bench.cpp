// The capture of one 1920x1080 monitor of a private Xvfb at 60 frames a second for 10 s while
// the whole root changes every frame: the capture thread's processor time per delivered frame
// (XShmGetImage into the shared texture, the cursor, the hand-over), beside ffmpeg's x11grab of
// the same server at the same rate (all its threads). Both are measured in their steady state,
// after a warm-up. Prints both per frame and the ratio (goal: at most 0.5); without ffmpeg the
// ratio is skipped.

#include <X11/Xlib.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "desktop/capture.h"
#include "desktop_testing/private_x_server.h"
#include "platform_testing/child_process.h"

namespace {

using namespace std::chrono_literals;
constexpr auto kWarmUp = 2s;
constexpr auto kDuration = 10s;

// User and system time of this thread, or of the children waited for so far.
std::chrono::microseconds cpu_of(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Repaints the whole root every 16 ms, alternating two colours, until stopped.
std::jthread painter(const std::string& display_name) {
  return std::jthread([display_name](std::stop_token stop) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) return;
    const Window root = DefaultRootWindow(display);
    for (unsigned long i = 0; !stop.stop_requested(); ++i) {
      XSetWindowBackground(display, root, i % 2 ? 0xff0000 : 0x0000ff);
      XClearWindow(display, root);
      XSync(display, False);
      std::this_thread::sleep_for(16ms);
    }
    XCloseDisplay(display);
  });
}

bool ffmpeg_available() {
  return std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
}

// The capture thread's processor time over kDuration after kWarmUp, per delivered frame.
double ours_ms_per_frame(const std::string& display, const desktop::CaptureTarget& monitor) {
  std::atomic<std::uint64_t> frames{0};
  std::chrono::microseconds measured{};
  {
    std::jthread capture([&](std::stop_token stop) {
      const auto started = std::chrono::steady_clock::now();
      std::optional<std::chrono::microseconds> warm;
      std::uint64_t warm_frames = 0;
      (void)desktop::run_capture({display, monitor, 60, true}, stop, [&](desktop::CaptureFrame) {
        ++frames;
        if (!warm && std::chrono::steady_clock::now() - started >= kWarmUp) {
          warm = cpu_of(RUSAGE_THREAD);
          warm_frames = frames;
        }
        return desktop::FrameHandOff::taken;
      });
      if (warm) measured = cpu_of(RUSAGE_THREAD) - *warm;
      frames -= warm_frames;
    });
    std::this_thread::sleep_for(kWarmUp + kDuration);
  }
  return frames > 0 ? measured.count() / 1000.0 / static_cast<double>(frames.load()) : 0.0;
}

// ffmpeg's processor time, all its threads, over kDuration after kWarmUp, per frame at 60 Hz.
double ffmpeg_ms_per_frame(const std::string& display) {
  const auto total = std::chrono::duration_cast<std::chrono::seconds>(kWarmUp + kDuration) + 1s;
  platform::testing::ChildProcess ffmpeg(
      "ffmpeg",
      {"-nostdin", "-loglevel", "error", "-f", "x11grab", "-framerate", "60", "-video_size",
       "1920x1080", "-i", display, "-t", std::to_string(total.count()), "-f", "null", "-"});
  std::this_thread::sleep_for(kWarmUp);
  const auto before = ffmpeg.processor_time();
  std::this_thread::sleep_for(kDuration);
  const auto used = ffmpeg.processor_time() - before;
  return static_cast<double>(used.count()) /
         (60.0 * std::chrono::duration<double>(kDuration).count());
}

void BM_MonitorCapture(benchmark::State& state) {
  desktop::testing::PrivateXServer server("1920x1080x24");
  desktop::CaptureTarget monitor;
  {
    auto connection = desktop::X11Connection::open(server.display());
    auto monitors = desktop::make_xrandr_monitor_source(*connection).value()->list_monitors();
    monitor = desktop::display_target(monitors.value().front());
  }
  for (auto _ : state) {
    auto paint = painter(server.display());
    const double ours = ours_ms_per_frame(server.display(), monitor);
    state.counters["cpu_ms_per_frame"] = ours;
    if (!ffmpeg_available()) {
      state.SetLabel("ffmpeg not installed: ratio skipped");
      continue;
    }
    const double theirs = ffmpeg_ms_per_frame(server.display());
    state.counters["ffmpeg_cpu_ms_per_frame"] = theirs;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
  }
}
BENCHMARK(BM_MonitorCapture)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
