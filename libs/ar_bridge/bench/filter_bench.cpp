#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ar_bridge/imu_filter.h"
#include "head_trace.h"

namespace ar_bridge {
namespace {

template <class MakeFilter>
void bench_filter(benchmark::State& state, MakeFilter make, bool with_magnetometer) {
  static const HeadTrace trace;
  std::unique_ptr<ImuFilter> filter = make();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::optional<glm::vec3> mag =
        with_magnetometer ? std::optional<glm::vec3>(trace.magnetometer[i]) : std::nullopt;
    benchmark::DoNotOptimize(
        filter->update(trace.gyroscope[i], trace.accelerometer[i], mag, 0.001f));
    i = (i + 1) % trace.gyroscope.size();
  }
}

auto plain = [] { return std::make_unique<PlainFilter>(); };
auto madgwick = [] { return std::make_unique<MadgwickFilter>(0.1); };
auto mahony = [] { return std::make_unique<MahonyFilter>(0.5, 0.01); };
auto fusion = [] {
  return std::make_unique<FusionAhrsFilter>(
      common_kvo::imu_filter::FusionAhrs{0.5f, 2000.0f, 10.0f, 20.0f});
};

BENCHMARK_CAPTURE(bench_filter, Plain, plain, false);
BENCHMARK_CAPTURE(bench_filter, Madgwick, madgwick, false);
BENCHMARK_CAPTURE(bench_filter, MadgwickMagnetometer, madgwick, true);
BENCHMARK_CAPTURE(bench_filter, Mahony, mahony, false);
BENCHMARK_CAPTURE(bench_filter, MahonyMagnetometer, mahony, true);
BENCHMARK_CAPTURE(bench_filter, FusionAhrs, fusion, false);
BENCHMARK_CAPTURE(bench_filter, FusionAhrsMagnetometer, fusion, true);

}  // namespace
}  // namespace ar_bridge

BENCHMARK_MAIN();
