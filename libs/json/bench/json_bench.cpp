// Reading a typical link message (an Activate with a full display record, ~600 bytes): our
// decoder into the record, against nlohmann::json::parse of the same text into its tree.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "test_types.h"

namespace {

const std::string kMessage =
    R"j({"Activate":{"id":2779096485,"name":"\\\\.\\DISPLAY1","x":-1920,"scale_factor":1.100000023841858,)j"
    R"j("window_type":{"Display":{"rotation":0.0,"refresh_rate":59.94000244140625,"is_primary":false}},)j"
    R"j("properties":{"enabled":true,"capture_resolution":"R1080p","capture_fps":"F60"},"node_id":null,)j"
    R"j("friendly_name":"DELL U2720Q (DisplayPort)","y":0,"width":3840,"height":2160,)j"
    R"j("description":"A second monitor to the left of the main one, rotated by nothing at all and)j"
    R"j( running at its native refresh rate, with a long friendly name to make the record realistic)j"
    R"j( in size: unknown members are skipped by our reader but still checked for syntax.",)j"
    R"j("tags":["left","4k","hdr",{"colour":"srgb","depth":10}],"serial":"CN0XYZ1234567890ABCDEF"}})j";

void BM_OurDecoder(benchmark::State& state) {
  for (auto _ : state) {
    auto message = json::from_json<sample::Message>(kMessage);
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

}  // namespace

BENCHMARK_MAIN();
