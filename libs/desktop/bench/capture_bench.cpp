// The capture of one 1920x1080 monitor of a private Xvfb at 60 frames a second for 10 s while
// the whole root changes every frame: the capture thread's processor time per delivered frame
// (waiting on the connection, XShmGetImage into the shared texture, the hand-over; the cursor is
// followed and reported apart), beside ffmpeg's x11grab of the same server at the same rate (all
// its threads). Both are measured in their steady state, after a warm-up. Prints both per frame
// and the ratio (goal: at most 0.5); without ffmpeg the ratio is skipped.

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "desktop/capture.h"
#include "desktop_testing/capture_load.h"
#include "desktop_testing/private_x_server.h"
#include "platform_testing/child_process.h"

namespace {

using namespace std::chrono_literals;
constexpr auto kWarmUp = 2s;
constexpr auto kDuration = 10s;

bool ffmpeg_available() {
  return std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
}

// The capture thread's processor time over kDuration after kWarmUp, per delivered frame.
double ours_ms_per_frame(const std::string& display, const desktop::CaptureTarget& monitor) {
  return desktop::testing::capture_cpu_ms_per_frame(
      [&](std::stop_token stop, const desktop::FrameReceiver& receive) {
        (void)desktop::run_capture({display, monitor, 60, true}, stop, receive,
                                   [](const desktop::CursorState&) {});
      },
      kWarmUp, kDuration);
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
    auto paint = desktop::testing::alternate_root_colours(server.display());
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
