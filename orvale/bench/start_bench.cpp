// The program's start: from the exec of the real program on an Xvfb of its own (lavapipe) until
// it says that a frame drew a captured frame on a panel, five times, the median; beside it, in
// the same run, ffmpeg's x11grab from its exec until it has its first frame of the same screen,
// and the ratio of the two. A first, untimed start fills the cache the timed ones read. The
// second benchmark adds, in each round, a start without the cache folder (a first run, or a
// changed font) and prints both starts beside ffmpeg's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "desktop_testing/private_x_server.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platform::testing::ChildProcess;

constexpr int kStarts = 5;
constexpr const char* kFirstDrawn = "First captured frame drawn on a panel";

std::string one_monitor_json() {
  return R"({"initial_rendering_monitors":[{"id":1,"name":"screen","friendly_name":"screen",)"
         R"("x":0,"y":0,"width":1920,"height":1080,"scale_factor":1.0,"window_type":{"Display":)"
         R"({"rotation":0.0,"refresh_rate":60.0,"is_primary":true}},"properties":{"enabled":true,)"
         R"("capture_resolution":"R1080p","capture_fps":"F60"},"pipewire_node_id":null}],)"
         R"("immersive_assets":[]})";
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

// Milliseconds from the exec of the program until its first captured frame was drawn on a
// panel; a negative value when it never said so.
double program_start(const std::string& display, const std::filesystem::path& home) {
  const auto start = Clock::now();
  ChildProcess engine(ORVALE_PROGRAM, {"--json", one_monitor_json()},
                      {{"DISPLAY", display},
                       {"XDG_CONFIG_HOME", (home / "config").string()},
                       {"XDG_CACHE_HOME", (home / "cache").string()},
                       {"SPDLOG_LEVEL", std::nullopt}});
  if (!engine.wait_for_output(kFirstDrawn, 120s)) return -1.0;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Milliseconds from the exec of ffmpeg until it wrote its first frame of the screen and ended.
double grabber_start(const std::string& display) {
  const auto start = Clock::now();
  ChildProcess grabber(
      "ffmpeg", {"-hide_banner", "-loglevel", "error", "-f", "x11grab", "-video_size", "1920x1080",
                 "-i", display, "-frames:v", "1", "-f", "rawvideo", "-y", "/dev/null"});
  if (grabber.wait_for_exit(60s) != 0) return -1.0;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Medians of five, each beside ffmpeg's, as counters and one printed line.
void report(benchmark::State& state, std::string_view what, const std::vector<double>& program,
            double grabber_ms, std::string_view counter) {
  const double program_ms = median(program);
  state.counters[std::string(counter)] = program_ms;
  state.counters[fmt::format("{}_ratio", counter)] = program_ms / grabber_ms;
  fmt::print(
      "exec -> first captured frame on a panel, {}: median {:.0f} ms of {} ({:.0f}); ffmpeg "
      "x11grab exec -> first frame: {:.0f} ms; ratio {:.2f}\n",
      what, program_ms, kStarts, fmt::join(program, " "), grabber_ms, program_ms / grabber_ms);
}

void BM_StartToFirstCapturedFrame(benchmark::State& state) {
  desktop::testing::PrivateXServer x{"1920x1080x24"};
  const platform::testing::TempDir home{"orvale-start-bench"};
  for (auto _ : state) {
    if (program_start(x.display(), home.path()) < 0) {
      return state.SkipWithError("the program drew no captured frame (font cache warm-up)");
    }
    std::vector<double> program, grabber;
    for (int i = 0; i < kStarts; ++i) {
      program.push_back(program_start(x.display(), home.path()));
      grabber.push_back(grabber_start(x.display()));
      if (program.back() < 0 || grabber.back() < 0) {
        return state.SkipWithError("a start did not reach its first frame");
      }
    }
    const double grabber_ms = median(grabber);
    state.SetIterationTime(median(program) / 1e3);
    state.counters["ffmpeg_x11grab_ms"] = grabber_ms;
    report(state, "cache kept", program, grabber_ms, "orvale_ms");
  }
}
BENCHMARK(BM_StartToFirstCapturedFrame)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Each round: ffmpeg, a start with the cache of the start before, a start without the cache
// folder. The time reported is the median start without it.
void BM_StartWithoutCache(benchmark::State& state) {
  desktop::testing::PrivateXServer x{"1920x1080x24"};
  const platform::testing::TempDir home{"orvale-start-bench"};
  const std::filesystem::path cache = home.path() / "cache";
  for (auto _ : state) {
    std::vector<double> warm, cold, grabber;
    for (int i = 0; i < kStarts; ++i) {
      grabber.push_back(grabber_start(x.display()));
      std::filesystem::remove_all(cache);
      cold.push_back(program_start(x.display(), home.path()));
      warm.push_back(program_start(x.display(), home.path()));
      if (grabber.back() < 0 || cold.back() < 0 || warm.back() < 0) {
        return state.SkipWithError("a start did not reach its first frame");
      }
    }
    const double grabber_ms = median(grabber);
    state.SetIterationTime(median(cold) / 1e3);
    state.counters["ffmpeg_x11grab_ms"] = grabber_ms;
    report(state, "cache kept", warm, grabber_ms, "orvale_ms");
    report(state, "no cache", cold, grabber_ms, "orvale_no_cache_ms");
  }
}
BENCHMARK(BM_StartWithoutCache)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
