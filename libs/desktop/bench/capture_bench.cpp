// The capture of one 1920x1080 monitor of a private Xvfb at 60 frames a second for 10 s while
// the whole root changes every frame: the capture thread's processor time per delivered frame
// (XShmGetImage into the shared texture, the cursor, the hand-over), beside ffmpeg's x11grab of
// the same server at the same rate (its processor time as a child). Prints both and the ratio
// (goal: at most 0.5); without ffmpeg the ratio is skipped.

#include <X11/Xlib.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <benchmark/benchmark.h>

#include "desktop/capture.h"
#include "desktop_testing/private_x_server.h"
#include "platform_testing/child_process.h"

namespace {

using namespace std::chrono_literals;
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
    std::atomic<std::uint64_t> frames{0};
    std::chrono::microseconds cpu{};
    {
      std::jthread capture([&](std::stop_token stop) {
        const auto before = cpu_of(RUSAGE_THREAD);
        (void)desktop::run_capture({server.display(), monitor, 60, true}, stop,
                                   [&](desktop::CaptureFrame) {
                                     ++frames;
                                     return desktop::FrameHandOff::taken;
                                   });
        cpu = cpu_of(RUSAGE_THREAD) - before;
      });
      std::this_thread::sleep_for(kDuration);
    }
    const double ours_ms = cpu.count() / 1000.0;
    state.counters["frames"] = static_cast<double>(frames.load());
    state.counters["cpu_ms_per_frame"] = frames > 0 ? ours_ms / frames.load() : 0.0;
    state.counters["cpu_ms_total"] = ours_ms;
    if (!ffmpeg_available()) {
      state.SetLabel("ffmpeg not installed: ratio skipped");
      continue;
    }
    const auto children_before = cpu_of(RUSAGE_CHILDREN);
    (void)platform::testing::run_to_end(
        "ffmpeg",
        {"-nostdin", "-loglevel", "error", "-f", "x11grab", "-framerate", "60", "-video_size",
         "1920x1080", "-i", server.display(), "-t", "10", "-f", "null", "-"});
    const double theirs_ms = (cpu_of(RUSAGE_CHILDREN) - children_before).count() / 1000.0;
    state.counters["ffmpeg_cpu_ms_total"] = theirs_ms;
    state.counters["ratio"] = theirs_ms > 0 ? ours_ms / theirs_ms : 0.0;
  }
}
BENCHMARK(BM_MonitorCapture)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
