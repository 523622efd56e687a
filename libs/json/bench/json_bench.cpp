// Reading a typical link message (an Activate carrying a full display record, as the UI host
// sends it): our decoder into the engine's ServerMessage, against nlohmann::json::parse of the
// same text into its tree.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ipc_messages/server_message.h"

namespace {

std::string activate_line() {
  common_kvo::RenderingWindow window;
  window.id = 2779096485;
  window.name = "\\\\.\\DISPLAY1";
  window.friendly_name = "DELL U2720Q (DisplayPort)";
  window.x = -1920;
  window.y = 0;
  window.width = 3840;
  window.height = 2160;
  window.scale_factor = static_cast<double>(1.1f);
  window.window_type = common_kvo::window_type::Display{0.0f, 59.94f, false};
  window.properties = {true, common_kvo::Resolution::R1080p, common_kvo::Fps::F60};
  return json::to_json(ipc_messages::ServerMessage{ipc_messages::server_message::Activate{window}});
}

const std::string kMessage = activate_line();

void BM_OurDecoder(benchmark::State& state) {
  for (auto _ : state) {
    auto message = ipc_messages::parse_server_message(kMessage);
    benchmark::DoNotOptimize(message);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMessage.size()));
}

void BM_NlohmannParse(benchmark::State& state) {
  for (auto _ : state) {
    auto tree = nlohmann::json::parse(kMessage);
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMessage.size()));
}

BENCHMARK(BM_OurDecoder);
BENCHMARK(BM_NlohmannParse);

// The console report, then how many times faster ours is than nlohmann on the same run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      nanoseconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto ours = nanoseconds_.find("BM_OurDecoder");
    const auto theirs = nanoseconds_.find("BM_NlohmannParse");
    if (ours == nanoseconds_.end() || theirs == nanoseconds_.end() || ours->second <= 0) return;
    std::printf("message of %zu bytes: nlohmann::json::parse / our decoder = %.2f\n",
                kMessage.size(), theirs->second / ours->second);
  }

 private:
  std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
