// The capture of one 1920x1080 monitor at 60 frames a second for 10 s while the whole picture
// changes every frame: the capture thread's processor time per delivered frame through Mutter's
// screen cast and PipeWire (a full-screen window alternating two colours), beside the X11
// capture of a private Xvfb whose root alternates the same colours. Both are measured after a
// warm-up. Run inside a headless GNOME session:
//   scripts/lib/gnome-headless run <build>/libs/desktop_wayland/screen_cast_bench

#include <chrono>

#include <benchmark/benchmark.h>

#include "desktop/capture.h"
#include "desktop_testing/capture_load.h"
#include "desktop_testing/private_x_server.h"
#include "desktop_wayland/mutter_monitors.h"
#include "desktop_wayland/screen_cast_capture.h"
#include "desktop_wayland_testing/wayland_window.h"

namespace {

using namespace std::chrono_literals;
constexpr auto kWarmUp = 2s;
constexpr auto kDuration = 10s;

void BM_ScreenCastCapture(benchmark::State& state) {
  desktop_wayland::testing::WaylandWindow window("#ff0000", "#0000ff");
  const auto monitor = desktop::display_target(
      desktop_wayland::make_mutter_monitor_source()->list_monitors().value().front());
  desktop::testing::PrivateXServer server("1920x1080x24");
  desktop::CaptureTarget x_monitor;
  {
    auto connection = desktop::X11Connection::open(server.display());
    auto monitors = desktop::make_xrandr_monitor_source(*connection).value()->list_monitors();
    x_monitor = desktop::display_target(monitors.value().front());
  }
  for (auto _ : state) {
    const double ours = desktop::testing::capture_cpu_ms_per_frame(
        [&](std::stop_token stop, const desktop::FrameReceiver& receive) {
          (void)desktop_wayland::run_screen_cast_capture({{}, monitor, 60, true}, stop, receive);
        },
        kWarmUp, kDuration);
    auto paint = desktop::testing::alternate_root_colours(server.display());
    const double x11 = desktop::testing::capture_cpu_ms_per_frame(
        [&](std::stop_token stop, const desktop::FrameReceiver& receive) {
          (void)desktop::run_capture({server.display(), x_monitor, 60, true}, stop, receive);
        },
        kWarmUp, kDuration);
    state.counters["cpu_ms_per_frame"] = ours;
    state.counters["x11_cpu_ms_per_frame"] = x11;
    state.counters["ratio"] = x11 > 0 ? ours / x11 : 0.0;
  }
}
BENCHMARK(BM_ScreenCastCapture)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
