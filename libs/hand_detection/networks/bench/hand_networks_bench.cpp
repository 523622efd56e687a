// One palm run and one landmark run on the inference device's 8 threads with the embedded
// weights, against torch on the same weights and input (traced, frozen and optimised for
// inference, 8 threads) and against Arm NN's reference back end running the package's TFLite
// files on the same input.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "hand_detection/network_loading.h"

namespace {

using namespace hand_detection;

struct Networks {
  LoadedNetwork palm, landmark;
  std::vector<float> palm_input, landmark_input;
  std::vector<float> boxes = std::vector<float>(36'288), scores = std::vector<float>(2'016);
  std::vector<float> coordinates = std::vector<float>(63), presence = std::vector<float>(1),
                     handedness = std::vector<float>(1), world = std::vector<float>(63);

  // On the pool each network's choice names, or on `pool`.
  void run_palm(std::optional<std::size_t> pool = {}) {
    const std::span<float> out[] = {boxes, scores};
    auto ran = pool ? run_network_on(palm, *pool, {1, 192, 192, 3}, palm_input, out)
                    : run_network(palm, {1, 192, 192, 3}, palm_input, out);
    if (!ran) std::abort();
  }
  void run_landmark(std::optional<std::size_t> pool = {}) {
    const std::span<float> out[] = {coordinates, presence, handedness, world};
    auto ran = pool ? run_network_on(landmark, *pool, {1, 224, 224, 3}, landmark_input, out)
                    : run_network(landmark, {1, 224, 224, 3}, landmark_input, out);
    if (!ran) std::abort();
  }
};

std::vector<float> random_input(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<float> v(size * size * 3);
  for (float& x : v)
    x = unit(random);
  return v;
}

Networks& networks() {
  static Networks n = [] {
    configure_gpu_runtime();
    return Networks{load_palm_network().value(), load_landmark_network().value(),
                    random_input(192, 1), random_input(224, 2)};
  }();
  return n;
}

void BM_Palm(benchmark::State& state) {
  for (auto _ : state)
    networks().run_palm();
}

void BM_Landmark(benchmark::State& state) {
  for (auto _ : state)
    networks().run_landmark();
}

// The pools chosen by the recent run times.
void BM_PalmAndLandmark(benchmark::State& state) {
  for (auto _ : state) {
    networks().run_palm();
    networks().run_landmark();
  }
  state.counters["palm_pool_threads"] =
      static_cast<double>(kPoolThreads[networks().palm.current_pool()]);
  state.counters["landmark_pool_threads"] =
      static_cast<double>(kPoolThreads[networks().landmark.current_pool()]);
}

// One fixed pool, its threads the argument.
void BM_PalmAndLandmarkOnPool(benchmark::State& state) {
  const auto pool = static_cast<std::size_t>(
      std::ranges::find(kPoolThreads, static_cast<std::size_t>(state.range(0))) -
      kPoolThreads.begin());
  for (auto _ : state) {
    networks().run_palm(pool);
    networks().run_landmark(pool);
  }
}

BENCHMARK(BM_Palm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Landmark)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PalmAndLandmarkOnPool)
    ->Arg(kPoolThreads[0])
    ->Arg(kPoolThreads[1])
    ->Arg(kPoolThreads[2])
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PalmAndLandmark)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the frame time of BM_PalmAndLandmark (the median of its repetitions, if any) for the
// comparison printed at the end.
class FrameReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.benchmark_name().starts_with("BM_PalmAndLandmark/") &&
          (r.run_type == Run::RT_Iteration || r.aggregate_name == "median"))
        frame_ms = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  double frame_ms = 0;
};

template <typename T>
std::string write(const std::filesystem::path& path, std::span<const T> data) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()),
             static_cast<std::streamsize>(data.size_bytes()));
  return path.string();
}

// The median milliseconds a reference script prints for one palm and one landmark run on the
// benchmark's inputs, or a negative value. `arguments` go before the two input files, `runs`
// after them.
double reference_frame_ms(const std::string& script_and_arguments, const std::string& runs) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("hand_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Networks& n = networks();
  const std::string command =
      "/usr/bin/python3 " + script_and_arguments + " " +
      write(dir / "palm.f32", std::span<const float>(n.palm_input)) + " " +
      write(dir / "landmark.f32", std::span<const float>(n.landmark_input)) + " " + runs +
      " 2>/dev/null";
  double ms = -1;
  if (FILE* out = ::popen(command.c_str(), "r")) {
    if (std::fscanf(out, "%lf", &ms) != 1) ms = -1;
    if (::pclose(out) != 0) ms = -1;
  }
  std::filesystem::remove_all(dir);
  return ms;
}

double torch_frame_ms() {
  const auto dir =
      std::filesystem::temp_directory_path() / ("hand_bench_weights_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const double ms =
      reference_frame_ms(std::string(HAND_REFERENCE_SCRIPT) + " time " +
                             write(dir / "palm.weightpack", embedded_palm_weights()) + " " +
                             write(dir / "landmark.weightpack", embedded_landmark_weights()),
                         "30 8");
  std::filesystem::remove_all(dir);
  return ms;
}

double armnn_frame_ms() {
  return reference_frame_ms(std::string(ARMNN_REFERENCE_SCRIPT) + " time " + HAND_NETWORKS_PACKAGE,
                            "3");
}

void print_peer(const char* name, double peer_ms, double ours_ms) {
  if (peer_ms > 0) {
    std::printf("  %s %.3f ms, %s / ours %.2f\n", name, peer_ms, name, peer_ms / ours_ms);
  } else {
    std::printf("  %s unavailable\n", name);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  networks();  // loading and warm-up stay out of the timings
  FrameReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.frame_ms > 0) {
    std::printf("frame (palm + landmark, pools chosen by run time): ours %.3f ms (target 6 ms)\n",
                reporter.frame_ms);
    print_peer("optimised torch", torch_frame_ms(), reporter.frame_ms);
    print_peer("Arm NN (reference back end)", armnn_frame_ms(), reporter.frame_ms);
  }
  benchmark::Shutdown();
  return 0;
}
