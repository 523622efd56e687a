// One update of the Fusion filter, ours against the published formulation written out in
// tests/fusion_reference.h, both compiled here over the same trace and settings, with the ratio
// printed after the report.

#include <benchmark/benchmark.h>

#include "../tests/fusion_reference.h"
#include "ar_bridge/ahrs/fusion.h"
#include "bench_ratio/ratio_report.h"
#include "head_trace.h"

namespace ar_bridge {
namespace {

// The trace with its gyroscope in degrees per second, as the filter takes it.
struct Trace : HeadTrace {
  Trace() {
    for (glm::vec3& g : gyroscope)
      g *= 57.29578f;
  }
};

const Trace kTrace;
constexpr float kDt = 0.001f;

// The engine's settings of the filter.
ahrs::Fusion ours() {
  return ahrs::Fusion({.convention = ahrs::EarthConvention::Ned,
                       .gain = 0.5f,
                       .gyroscope_range = 2000.0f,
                       .acceleration_rejection = 10.0f,
                       .magnetic_rejection = 20.0f,
                       .recovery_trigger_period = 1000});
}

fusion_reference::Ahrs reference() {
  return fusion_reference::Ahrs({0.5f, 2000.0f, 10.0f, 20.0f, 1000});
}

fusion_reference::Vector plain(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}

void BM_Ours(benchmark::State& state) {
  ahrs::Fusion fusion = ours();
  std::size_t i = 0;
  for (auto _ : state) {
    fusion.update_no_magnetometer(kTrace.gyroscope[i], kTrace.accelerometer[i], kDt);
    benchmark::DoNotOptimize(fusion.quaternion());
    i = (i + 1) % kTrace.gyroscope.size();
  }
}

void BM_Reference(benchmark::State& state) {
  fusion_reference::Ahrs fusion = reference();
  std::size_t i = 0;
  for (auto _ : state) {
    fusion.update_no_magnetometer(plain(kTrace.gyroscope[i]), plain(kTrace.accelerometer[i]), kDt);
    benchmark::DoNotOptimize(fusion.quaternion());
    i = (i + 1) % kTrace.gyroscope.size();
  }
}

void BM_OursMagnetometer(benchmark::State& state) {
  ahrs::Fusion fusion = ours();
  std::size_t i = 0;
  for (auto _ : state) {
    fusion.update(kTrace.gyroscope[i], kTrace.accelerometer[i], kTrace.magnetometer[i], kDt);
    benchmark::DoNotOptimize(fusion.quaternion());
    i = (i + 1) % kTrace.gyroscope.size();
  }
}

void BM_ReferenceMagnetometer(benchmark::State& state) {
  fusion_reference::Ahrs fusion = reference();
  std::size_t i = 0;
  for (auto _ : state) {
    fusion.update(plain(kTrace.gyroscope[i]), plain(kTrace.accelerometer[i]),
                  plain(kTrace.magnetometer[i]), kDt);
    benchmark::DoNotOptimize(fusion.quaternion());
    i = (i + 1) % kTrace.gyroscope.size();
  }
}

BENCHMARK(BM_Ours);
BENCHMARK(BM_Reference);
BENCHMARK(BM_OursMagnetometer);
BENCHMARK(BM_ReferenceMagnetometer);

}  // namespace
}  // namespace ar_bridge

int main(int argc, char** argv) {
  return bench_ratio::run(
      argc, argv,
      {{"Fusion update without magnetometer", "BM_Ours", "BM_Reference", "reference"},
       {"Fusion update with magnetometer", "BM_OursMagnetometer", "BM_ReferenceMagnetometer",
        "reference"}});
}
