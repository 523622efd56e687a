// Heading drift of a stationary head after the 5 s calibration and 5 s of settling: glasses
// lying still for 10 minutes at 1 kHz, BMI088-class noise and a constant gyroscope bias per seed,
// run through the bridge's fusion (calibration included) with each filter. The counters are the
// median and the largest drift over the seeds, in degrees.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "ar_bridge/fusion_state.h"
#include "ar_driver_utils/euler_yxz.h"

namespace ar_bridge {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int kRateHz = 1000;
constexpr int kCalibrationSamples = 5 * kRateHz + 1;
// Filters that start by converging on the accelerometer settle for this long before the reference.
constexpr int kSettleSamples = 5 * kRateHz;
constexpr int kTraceSamples = 600 * kRateHz;
constexpr int kSeeds = 20;
// BMI088: gyroscope 0.014 deg/s/sqrt(Hz), accelerometer 175 ug/sqrt(Hz), over half the rate.
const double kGyroSigma = 0.014 * kDegree * std::sqrt(kRateHz / 2.0);
const double kAccelSigma = 175e-6 * std::sqrt(kRateHz / 2.0);

class SteppedClock final : public Clock {
 public:
  std::uint64_t now_unix_ms() const override { return now_.load(); }
  void advance_one_ms() { now_.fetch_add(1); }

 private:
  std::atomic<std::uint64_t> now_{1'700'000'000'000};
};

struct Drift {
  double yaw = 0, pitch = 0, roll = 0;  // degrees
};

Drift run_seed(const common_kvo::ImuFilterType& filter, unsigned seed,
               const std::filesystem::path& folder) {
  std::mt19937 random(seed);
  std::normal_distribution<double> gyro_noise(0.0, kGyroSigma);
  std::normal_distribution<double> accel_noise(0.0, kAccelSigma);
  std::uniform_real_distribution<double> bias(-0.5 * kDegree, 0.5 * kDegree);
  const double bias_x = bias(random), bias_y = bias(random), bias_z = bias(random);

  auto [sender, receiver] = ar_drivers::make_unbounded_channel<common_kvo::FusionEvent>();
  auto clock = std::make_shared<SteppedClock>();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  FusionState fusion("Remote", std::nullopt, std::nullopt, sender, folder, filter, clock);

  std::optional<glm::quat> first, last;
  const auto drain = [&] {
    while (auto event = receiver.try_recv()) {
      if (const auto* update = std::get_if<common_kvo::fusion_event::UpdateImu>(&*event)) {
        if (!first) first = update->orientation;
        last = update->orientation;
      }
    }
  };
  const auto sample = [&](int i) {
    ar_drivers::ImuSample s;
    s.timestamp_us = static_cast<std::uint64_t>(i) * 1000;
    s.gyroscope = {static_cast<float>(bias_x + gyro_noise(random)),
                   static_cast<float>(bias_y + gyro_noise(random)),
                   static_cast<float>(bias_z + gyro_noise(random))};
    s.accelerometer = {static_cast<float>(accel_noise(random)),
                       static_cast<float>(accel_noise(random)),
                       static_cast<float>(1.0 + accel_noise(random))};
    clock->advance_one_ms();
    fusion.process_device_event(ar_drivers::glasses_event::Imu{s});
  };
  fusion.start_calibration();
  int i = 0;
  for (; i < kCalibrationSamples; ++i)
    sample(i);
  for (int n = 0; n < kSettleSamples; ++n, ++i)
    sample(i);
  drain();
  first.reset();
  for (int n = 0; n < kTraceSamples; ++n, ++i) {
    sample(i);
    if (n % 1000 == 999) drain();
  }
  drain();
  if (!first || !last) return {};
  const auto angles = ar_driver_utils::euler_yxz(glm::conjugate(*first) * *last);
  return {std::abs(angles.yaw) / kDegree, std::abs(angles.pitch) / kDegree,
          std::abs(angles.roll) / kDegree};
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

void bench_drift(benchmark::State& state, common_kvo::ImuFilterType filter) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ar_bridge_drift_" + std::to_string(::getpid()));
  std::vector<double> yaw, pitch, roll;
  for (auto _ : state) {
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
      const Drift drift = run_seed(filter, seed, folder);
      yaw.push_back(drift.yaw);
      pitch.push_back(drift.pitch);
      roll.push_back(drift.roll);
    }
  }
  std::filesystem::remove_all(folder);
  state.counters["yaw_median_deg"] = median(yaw);
  state.counters["yaw_max_deg"] = std::ranges::max(yaw);
  state.counters["pitch_median_deg"] = median(pitch);
  state.counters["pitch_max_deg"] = std::ranges::max(pitch);
  state.counters["roll_median_deg"] = median(roll);
  state.counters["roll_max_deg"] = std::ranges::max(roll);
}

BENCHMARK_CAPTURE(bench_drift, Plain, common_kvo::imu_filter::Plain{})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(bench_drift, Madgwick, common_kvo::imu_filter::Madgwick{0.1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(bench_drift, Mahony, common_kvo::imu_filter::Mahony{0.5, 0.01})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(bench_drift, FusionAhrs,
                  common_kvo::imu_filter::FusionAhrs{0.5f, 2000.0f, 10.0f, 20.0f})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace ar_bridge
