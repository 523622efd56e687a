// Heap allocations per frame of the windowed application, built as the program builds it, its
// window on an Xvfb of its own and drawn on the machine's Vulkan device. The frames after the
// warm-up should allocate nothing ("allocs_per_frame"); the warm-up frames' count is the anchor
// ("warmup_allocs_per_frame").

#include <algorithm>
#include <memory>

#include <benchmark/benchmark.h>

#include "desktop_testing/private_x_server.h"
#include "heap_counter/counting_new.h"
#include "orvale/orvale_app.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"

namespace {

constexpr int warmup_frames = 120;

// The program's windowed application with its settings in a folder of its own.
struct WindowedApp {
  desktop::testing::PrivateXServer server{"1920x1080x24"};
  platform::testing::ScopedEnv display{"DISPLAY", server.display()};
  const platform::testing::TempDir home{"windowed-frame-bench"};
  const platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  const platform::testing::ScopedEnv data{"XDG_DATA_HOME", home.path().string()};
  engine::App app;
  std::unique_ptr<engine_window::WindowHost> host;

  bool open(benchmark::State& state) {
    orvale::add_orvale_app(app, orvale::OrvaleArgs{}, std::nullopt, std::nullopt);
    engine_window::WindowHostOptions options = orvale::orvale_window_host_options(app, false);
    options.vsync = false;
    options.pace_frames = false;
    options.draw_on_demand = false;  // every frame drawn, as when something moves
    auto made = engine_window::WindowHost::create(app, options);
    if (!made) {
      state.SkipWithError(made.error().message.c_str());
      return false;
    }
    host = std::move(*made);
    return true;
  }
  bool frame(benchmark::State& state) {
    if (!host->frame()) return true;
    state.SkipWithError("the app asked to end");
    return false;
  }
};

void BM_WindowedAppFrame(benchmark::State& state) {
  WindowedApp windowed;
  if (!windowed.open(state)) return;
  const long start = heap_counter::allocations();
  for (int i = 0; i < warmup_frames; ++i) {
    if (!windowed.frame(state)) return;
  }
  const long warmed = heap_counter::allocations();
  for (auto _ : state) {
    if (!windowed.frame(state)) return;
  }
  const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["allocs_per_frame"] = double(heap_counter::allocations() - warmed) / frames;
  state.counters["warmup_allocs_per_frame"] = double(warmed - start) / warmup_frames;
}
BENCHMARK(BM_WindowedAppFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
