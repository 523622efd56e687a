#pragma once

// Runs the registered benchmarks with the console report, then prints one line per compared pair:
// both CPU times (the machine may be shared) and ours / peer. With repetitions the medians are
// compared, else the single figures.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench_ratio {

struct Pair {
  std::string what;  // "Activate message"
  std::string ours;  // benchmark function names
  std::string peer;
  std::string peer_name;  // "simdjson"
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<Pair> pairs) : pairs_(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median)
        nanoseconds_[run.run_name.function_name] =
            run.GetAdjustedCPUTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
            benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Pair& pair : pairs_) {
      const auto ours = nanoseconds_.find(pair.ours);
      const auto peer = nanoseconds_.find(pair.peer);
      if (ours == nanoseconds_.end() || peer == nanoseconds_.end() || peer->second <= 0) continue;
      std::printf("%s: ours %.1f ns, %s %.1f ns, ours / %s = %.2f\n", pair.what.c_str(),
                  ours->second, pair.peer_name.c_str(), peer->second, pair.peer_name.c_str(),
                  ours->second / peer->second);
    }
  }

 private:
  std::vector<Pair> pairs_;
  std::map<std::string, double> nanoseconds_;
};

// The body of a benchmark program's main.
inline int run(int argc, char** argv, std::vector<Pair> pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_ratio
