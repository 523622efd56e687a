// One 1280 x 720 frame through the whole detector on the real networks, with palm weights whose
// scores keep palms so that one landmark run follows, and the time split into the palm network,
// the landmark network and the rest.

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "../tests/palm_probe_weights.h"
#include "hand_detection/detector.h"
#include "hand_detection/math/nms.h"
#include "hand_detection/network_loading.h"

namespace hand_detection {
namespace {

using Clock = std::chrono::steady_clock;

// Times whole frames and splits the time by network. The library may call this function several
// times with different iteration counts; the sums are locals, so each call starts them from zero.
void BM_ProcessFrame(benchmark::State& state) {
  configure_gpu_runtime();
  auto palm = load_network(NetworkKind::Palm, testing::palm_probe_weights());
  auto landmark = load_landmark_network();
  if (!palm || !landmark) {
    state.SkipWithError("networks failed to load");
    return;
  }
  // One detection at most, so that the landmark time stays that of a single hand.
  auto detector = assemble_detector({.max_detections = 1, .min_landmark_score = 0.5},
                                    std::move(*palm), std::move(*landmark));
  if (!detector) {
    state.SkipWithError(detector.error().c_str());
    return;
  }
  Clock::duration palm_time{}, landmark_time{};
  // Wraps run_network with a clock and adds the time to the sum for the network's kind. It must be
  // in place before the first frame, or that frame's network time would count as other_ms.
  detector->run = [&](LoadedNetwork& network, const std::array<std::size_t, 4>& shape,
                      std::span<const float> input, std::span<const std::span<float>> outputs) {
    const auto start = Clock::now();
    auto done = run_network(network, shape, input, outputs);
    (network.kind() == NetworkKind::Palm ? palm_time : landmark_time) += Clock::now() - start;
    return done;
  };
  CameraFrame frame{.stride = 1280 * 3, .height = 720, .width = 1280, .channels = 3};
  frame.pixels.resize(frame.stride * 720);
  // A fixed seed gives the same picture in every run, which keeps results comparable.
  std::mt19937 random(7);
  for (auto& byte : frame.pixels)
    byte = static_cast<std::uint8_t>(random());

  std::size_t hands = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    auto found = process_frame(*detector, frame);
    if (!found) {
      state.SkipWithError(found.error().c_str());
      return;
    }
    hands += found->size();
  }
  const auto total = Clock::now() - start;
  const double n = static_cast<double>(state.iterations());
  // Turns a summed duration into milliseconds per frame: 500 ms over 100 iterations give 5.
  const auto ms = [n](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / n;
  };
  state.counters["palm_ms"] = ms(palm_time);
  state.counters["landmark_ms"] = ms(landmark_time);
  // What remains of the loop's wall time once both networks are taken off, including the small
  // cost of the loop and the clock calls.
  state.counters["other_ms"] = ms(total - palm_time - landmark_time);
  // Hands per frame, a check on the load: 0 would mean that no hand came out of the frames
  // measured.
  state.counters["hands"] = static_cast<double>(hands) / n;
}
CameraFrame random_frame(std::int32_t width, std::int32_t height) {
  CameraFrame frame{.stride = static_cast<std::size_t>(width) * 3,
                    .height = height,
                    .width = width,
                    .channels = 3};
  frame.pixels.resize(frame.stride * static_cast<std::size_t>(height));
  std::mt19937 random(7);
  for (auto& byte : frame.pixels)
    byte = static_cast<std::uint8_t>(random());
  return frame;
}

// Argument 0 is a marker for a 1280 x 720 frame scaled to a target of 192; another value is the
// side of a square frame scaled to 224. The frame and the workspace are made before the loop and
// so are not timed.
void BM_FitResize(benchmark::State& state) {
  const auto side = static_cast<std::int32_t>(state.range(0));
  const CameraFrame frame = random_frame(side == 0 ? 1280 : side, side == 0 ? 720 : side);
  Preprocessor workspace;
  const std::int32_t target = side == 0 ? 192 : 224;
  for (auto _ : state)
    benchmark::DoNotOptimize(fit_resize(workspace, frame, target, target));
}
BENCHMARK(BM_FitResize)->Arg(0)->Arg(387)->Unit(benchmark::kMillisecond);

// 0.8 and 0.6 are a unit pair, 0.64 + 0.36 = 1, so they describe a rotation without scaling.
void BM_RotatedCrop(benchmark::State& state) {
  const CameraFrame frame = random_frame(1280, 720);
  Preprocessor workspace;
  for (auto _ : state)
    benchmark::DoNotOptimize(rotated_crop(workspace, frame, 387, 387, 0.8f, 0.6f, -100, -50));
}
// Measured in wall time, so that work on other threads would count as well.
BENCHMARK(BM_RotatedCrop)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every anchor a palm of 387 frame pixels, as with the probe weights.
void BM_Suppression(benchmark::State& state) {
  std::vector<math::Box> boxes;
  std::vector<double> scores;
  for (const math::Anchor& a : math::generate_anchors(math::palm_anchor_options(192, 192))) {
    // Places the anchors in a 1280 square with the 720 rows centred, (1280 - 720) / 2 = 280: an
    // anchor at 0.5, 0.5 lands on 640, 360, the middle of the frame. The boxes reach 193.5 to each
    // side, half of 387.
    const double x = a.x * 1280, y = a.y * 1280 - 280;
    boxes.push_back({x - 193.5, y - 193.5, x + 193.5, y + 193.5});
    // Equal scores keep every box in play and give none precedence by score.
    scores.push_back(0.99);
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(math::non_max_suppression(boxes, scores, 100, 0.45));
}
BENCHMARK(BM_Suppression)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ProcessFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace hand_detection

BENCHMARK_MAIN();
