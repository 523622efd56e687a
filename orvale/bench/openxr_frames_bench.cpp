// orvale in OpenXR mode against the test runtime, unthrottled (the runtime's frame wait returns at
// once), two 1024x1024 views and three 1080p panels of a private Xvfb's monitors: the frames per
// second the runtime ends with a projection layer over 10 s, beside Debian's hello_xr on the same
// runtime and views (the runtime reads no view back). Prints both and the ratio (goal: orvale at
// 60 frames a second or more).

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop_testing/private_x_server.h"
#include "display_records.h"
#include "platform_testing/child_process.h"
#include "platform_testing/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using platform::testing::ChildProcess;
constexpr auto kDuration = 10s;
constexpr const char* kScenario =
    R"({"view_width": 1024, "view_height": 1024, "pace_hz": 0, "capture_views": false})";

std::size_t count_of(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Frames the runtime ended with both views, as its call log says.
std::size_t rendered(const std::filesystem::path& out) {
  std::ifstream log(out / "calls.log");
  const std::string text{std::istreambuf_iterator<char>(log), {}};
  return count_of(text, " views=2 ");
}

std::string monitor_record(int index) {
  // The desktop's id of a monitor without outputs: FNV-1a of its name, high bit set.
  const std::string name = fmt::format("M{}", index);
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : name)
    hash = (hash ^ c) * 16777619u;
  return orvale::testing::display_record(0x80000000u | (hash & 0x7fffffffu), name, 1920 * index,
                                         false);
}

// Frames per second the runtime ended while `program` ran, once it rendered its first frame.
double frames_per_second(const std::string& program, const std::vector<std::string>& arguments,
                         platform::testing::EnvironmentChanges environment,
                         const std::filesystem::path& out) {
  std::ofstream(out / "scenario.json") << kScenario;
  environment["XR_RUNTIME_JSON"] = OPENXR_TEST_RUNTIME_MANIFEST;
  environment["XR_TEST_RUNTIME_SCENARIO"] = (out / "scenario.json").string();
  environment["XR_TEST_RUNTIME_OUT"] = out.string();
  // hello_xr ends when its standard input does.
  ChildProcess child(program, arguments, environment, platform::testing::ChildInput::open_pipe);
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  while (rendered(out) < 10 && std::chrono::steady_clock::now() < deadline) {
    if (child.wait_for_exit(50ms)) return 0.0;
  }
  const std::size_t before = rendered(out);
  const auto start = std::chrono::steady_clock::now();
  (void)child.wait_for_exit(kDuration);
  const std::size_t after = rendered(out);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  child.send_signal(SIGTERM);
  (void)child.wait_for_exit(30s);
  return static_cast<double>(after - before) / seconds;
}

void BM_OrvaleBesideHelloXr(benchmark::State& state) {
  desktop::testing::PrivateXServer server("7680x1080x24");
  std::vector<std::unique_ptr<ChildProcess>> painters;
  std::string records;
  for (int i = 0; i < 4; ++i) {
    (void)platform::testing::run_to_end(
        "xrandr", {"-display", server.display(), "--setmonitor", fmt::format("M{}", i),
                   fmt::format("1920/508x1080/286+{}+0", 1920 * i), i == 0 ? "screen" : "none"});
    if (i == 0) continue;  // the engine's window
    painters.push_back(std::make_unique<ChildProcess>(
        "xlogo", std::vector<std::string>{"-display", server.display(), "-geometry",
                                          fmt::format("1920x1080+{}+0", 1920 * i)}));
    records += (records.empty() ? "" : ",") + monitor_record(i);
  }
  for (auto _ : state) {
    const platform::testing::TempDir home{"orvale-bench-home"};
    const platform::testing::TempDir orvale_out{"orvale-bench-out"};
    const double orvale = frames_per_second(
        ORVALE_PROGRAM,
        {"--ar-device-type", R"("OpenXR")", "--json",
         fmt::format(R"({{"initial_rendering_monitors":[{}],"immersive_assets":[]}})", records)},
        {{"DISPLAY", server.display()}, {"XDG_CONFIG_HOME", home.path().string()}},
        orvale_out.path());
    const platform::testing::TempDir hello_out{"hello-xr-bench-out"};
    const double hello =
        frames_per_second(HELLO_XR, {"-g", "Vulkan2", "-ff", "Hmd", "-vc", "Stereo"},
                          {{"DISPLAY", server.display()}}, hello_out.path());
    state.counters["orvale_fps"] = orvale;
    state.counters["hello_xr_fps"] = hello;
    state.counters["ratio"] = hello > 0 ? orvale / hello : 0.0;
    state.SetLabel(orvale >= 60.0 ? "orvale at 60 fps or more" : "orvale below 60 fps");
  }
}
BENCHMARK(BM_OrvaleBesideHelloXr)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
