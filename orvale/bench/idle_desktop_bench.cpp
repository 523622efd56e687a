// The real program on a still desktop, end to end: `orvale` under an Xvfb of its own on lavapipe,
// its window on one monitor (the glasses') and one panel capturing the other, measured for 10 s
// once the capture is up: its processor share from /proc and the captures a second (its trace
// line per frame handed over). Beside it in the same run, on the same screen: ffmpeg's x11grab of
// the captured monitor at 1 frame a second (the anchor; the ratio is orvale's share over
// ffmpeg's), and orvale while the bench repaints a window on the captured monitor 60 times a
// second.

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ranges>
#include <stdexcept>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "desktop_testing/private_x_server.h"
#include "display_records.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;

constexpr auto kMeasured = 10s;
constexpr auto kSettle = 3s;
constexpr std::string_view kCaptureLine = "GPU capture frame handed over";

// Lines of the child's output (both streams) that tell of a frame handed over.
std::size_t captures(const ChildProcess& child) {
  std::size_t count = 0;
  for (const std::string* stream : {&child.standard_output(), &child.standard_error()}) {
    for (const auto line : std::views::split(*stream, '\n')) {
      if (std::string_view(line.begin(), line.end()).find(kCaptureLine) != std::string_view::npos)
        ++count;
    }
  }
  return count;
}

// Two monitors side by side: DESK (captured) and GLASSES (the engine's window).
class TwoMonitorScreen {
 public:
  TwoMonitorScreen() {
    const char* names[] = {"DESK", "GLASSES"};
    for (int i = 0; i < 2; ++i) {
      const auto set = platform::testing::run_to_end(
          "xrandr", {"-display", server_.display(), "--setmonitor", names[i],
                     fmt::format("1920/508x1080/286+{}+0", i * 1920), i == 0 ? "screen" : "none"});
      if (set.status != 0) throw std::runtime_error("xrandr: " + set.standard_error);
    }
  }
  const std::string& display() const { return server_.display(); }

 private:
  desktop::testing::PrivateXServer server_{"3840x1080x24"};
};

// A window over DESK repainted in another colour `rate` times a second while the object lives.
class Repainter {
 public:
  Repainter(const std::string& display, int rate)
      : thread_([display, rate](std::stop_token stop) { run(display, rate, stop); }) {}

 private:
  static void run(const std::string& name, int rate, std::stop_token stop) {
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) return;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1920, 1080, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapRaised(display, window);
    GC gc = XCreateGC(display, window, 0, nullptr);
    const auto interval = std::chrono::nanoseconds(1s) / rate;
    auto next = std::chrono::steady_clock::now();
    for (unsigned long colour = 0; !stop.stop_requested(); colour += 0x010203) {
      XSetForeground(display, gc, colour & 0xffffff);
      XFillRectangle(display, window, gc, 0, 0, 1920, 1080);
      XFlush(display);
      next += interval;
      std::this_thread::sleep_until(next);
    }
    XFreeGC(display, gc);
    XCloseDisplay(display);
  }

  std::jthread thread_;
};

// The processor time of all the threads of a process so far (/proc/<pid>/task/*/schedstat, in
// nanoseconds: a process at 1 frame a second uses less than the clock ticks of its stat file).
std::chrono::nanoseconds processor_time(pid_t pid) {
  std::chrono::nanoseconds total{0};
  const std::filesystem::path tasks = fmt::format("/proc/{}/task", pid);
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    long long on_cpu = 0;
    if (schedstat >> on_cpu) total += std::chrono::nanoseconds(on_cpu);
  }
  return total;
}

// Collects the child's output over the measured time; its processor share over it.
double measure(ChildProcess& child) {
  const auto start = std::chrono::steady_clock::now();
  const std::chrono::nanoseconds used = processor_time(child.pid());
  while (std::chrono::steady_clock::now() < start + kMeasured)
    child.collect_output(100ms);
  if (child.wait_for_exit(0ms)) {
    throw std::runtime_error("the measured program ended:\n" + child.standard_error());
  }
  const std::chrono::duration<double> busy = processor_time(child.pid()) - used;
  return busy / std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
}

void settle(ChildProcess& child) {
  const auto end = std::chrono::steady_clock::now() + kSettle;
  while (std::chrono::steady_clock::now() < end)
    child.collect_output(100ms);
}

struct Figures {
  double cores = 0.0;
  double captures_per_second = 0.0;
};

Figures run_orvale(int repaint_rate) {
  TwoMonitorScreen screen;
  const platform::testing::TempDir home{"orvale-idle-bench"};
  ChildProcess engine{
      ORVALE_PROGRAM,
      {"--json", fmt::format(R"({{"monitor":{},"initial_rendering_monitors":[{}],)"
                             R"("immersive_assets":[]}})",
                             orvale::testing::display_record(2, "GLASSES", 1920, false),
                             orvale::testing::display_record(1, "DESK", 0, true))},
      {{"DISPLAY", screen.display()},
       {"XDG_CONFIG_HOME", home.path().string()},
       {"SPDLOG_LEVEL", "info,orvale::gpu_capture=trace"}}};
  if (!engine.wait_for_output("GPU capture stream active", 120s)) {
    throw std::runtime_error("orvale did not capture:\n" + engine.standard_output() +
                             engine.standard_error());
  }
  std::optional<Repainter> repainter;
  if (repaint_rate > 0) repainter.emplace(screen.display(), repaint_rate);
  settle(engine);
  const std::size_t before = captures(engine);
  Figures figures;
  figures.cores = measure(engine);
  const std::size_t after = captures(engine);
  figures.captures_per_second =
      static_cast<double>(after - before) / std::chrono::duration<double>(kMeasured).count();
  return figures;
}

Figures run_ffmpeg_grab() {
  TwoMonitorScreen screen;
  ChildProcess ffmpeg{
      "ffmpeg",
      {"-nostdin", "-loglevel", "error", "-f", "x11grab", "-framerate", "1", "-video_size",
       "1920x1080", "-i", screen.display() + "+0,0", "-f", "null", "-"}};
  settle(ffmpeg);
  return {.cores = measure(ffmpeg), .captures_per_second = 1.0};
}

Figures still_desktop;
Figures repainted;
Figures anchor;

void report(benchmark::State& state, const Figures& figures) {
  state.counters["cpu_percent"] = figures.cores * 100.0;
  state.counters["captures_per_s"] = figures.captures_per_second;
}

void BM_OrvaleStillDesktop(benchmark::State& state) {
  for (auto _ : state)
    still_desktop = run_orvale(0);
  report(state, still_desktop);
}

void BM_OrvalePanelRepainted60Hz(benchmark::State& state) {
  for (auto _ : state)
    repainted = run_orvale(60);
  report(state, repainted);
}

void BM_FfmpegX11Grab1Fps(benchmark::State& state) {
  for (auto _ : state)
    anchor = run_ffmpeg_grab();
  report(state, anchor);
}

BENCHMARK(BM_OrvaleStillDesktop)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_OrvalePanelRepainted60Hz)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_FfmpegX11Grab1Fps)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto ratio = [](double ours, double anchor) { return anchor > 0.0 ? ours / anchor : 0.0; };
  std::printf(
      "still desktop: orvale %.2f %% of a core, %.2f captures/s; ffmpeg x11grab at 1 fps of the "
      "same monitor %.2f %%: ratio %.2f\n",
      still_desktop.cores * 100.0, still_desktop.captures_per_second, anchor.cores * 100.0,
      ratio(still_desktop.cores, anchor.cores));
  std::printf(
      "panel repainted at 60 Hz: orvale %.2f %% of a core, %.2f captures/s: still / repainted "
      "%.3f\n",
      repainted.cores * 100.0, repainted.captures_per_second,
      ratio(still_desktop.cores, repainted.cores));
  return 0;
}
