// Reading JSON into typed records, ours against simdjson's DOM parse followed by a decode of its
// tree into the same records: a typical link message (an Activate carrying a full display record,
// as the UI host sends it) and an array of 2,950 display records of about 1 MB.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_ratio/ratio_report.h"
#include "ipc_messages/server_message.h"
#include "simdjson_decode.h"

namespace {

// Builds a record that depends on index alone, so repeated runs parse the same text. For index 0
// the name ends in DISPLAY1, and its three backslashes must be escaped in JSON, which makes the
// readers undo escapes too.
common_kvo::RenderingWindow display(std::uint32_t index) {
  common_kvo::RenderingWindow window;
  window.id = 2779096485u + index;
  window.name = "\\\\.\\DISPLAY" + std::to_string(index + 1);
  window.friendly_name = "DELL U2720Q (DisplayPort)";
  // Cycles through seven positions, from -1920 at index 0 to 21120 at index 6, so the text holds
  // negative and positive integers.
  window.x = -1920 + static_cast<std::int32_t>(index % 7) * 3840;
  window.y = 0;
  window.width = 3840;
  window.height = 2160;
  // 1.1f widened to double is about 1.1000000238, not 1.1, so the number takes more digits to read
  // back as the same value.
  window.scale_factor = static_cast<double>(1.1f);
  window.window_type = common_kvo::window_type::Display{0.0f, 59.94f, false};
  window.properties = {true, common_kvo::Resolution::R1080p, common_kvo::Fps::F60};
  return window;
}

// Built once before main runs. Both sides of the comparison parse these same bytes, and main
// prints their length.
const std::string kMessage =
    json::to_json(ipc_messages::ServerMessage{ipc_messages::server_message::Activate{display(0)}});

const std::string kDisplays = [] {
  std::vector<common_kvo::RenderingWindow> windows;
  for (std::uint32_t i = 0; i < 2950; ++i)
    windows.push_back(display(i));
  return json::to_json(windows);
}();

void BM_OursMessage(benchmark::State& state) {
  for (auto _ : state) {
    auto message = ipc_messages::parse_server_message(kMessage);
    if (!message) state.SkipWithError(message.error().text().c_str());
    // Keeps the otherwise unused record from being optimised away. It is destroyed inside the
    // loop, so freeing its strings is timed as well.
    benchmark::DoNotOptimize(message);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMessage.size()));
}

void BM_SimdjsonMessage(benchmark::State& state) {
  // simdjson may read beyond the end of its input and needs padding there. The padded copy is made
  // outside the timed loop.
  const simdjson::padded_string text(kMessage);
  // One parser serves all iterations, so its buffers are reused instead of allocated for each
  // parse.
  simdjson::dom::parser parser;
  for (auto _ : state) {
    ipc_messages::ServerMessage message;
    simdjson::dom::element root;
    // A nonzero error code from get means failure, and decoding is then not attempted. The root
    // element points into the parser's memory and is valid only until its next parse.
    if (parser.parse(text).get(root) || !simdjson_decode::decode_activate(root, message))
      state.SkipWithError("simdjson decode failed");
    benchmark::DoNotOptimize(message);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMessage.size()));
}

void BM_OursDisplays(benchmark::State& state) {
  for (auto _ : state) {
    auto windows = json::from_json<std::vector<common_kvo::RenderingWindow>>(kDisplays);
    if (!windows) state.SkipWithError(windows.error().text().c_str());
    benchmark::DoNotOptimize(windows);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDisplays.size()));
}

void BM_SimdjsonDisplays(benchmark::State& state) {
  const simdjson::padded_string text(kDisplays);
  simdjson::dom::parser parser;
  for (auto _ : state) {
    std::vector<common_kvo::RenderingWindow> windows;
    simdjson::dom::element root;
    if (parser.parse(text).get(root) || !simdjson_decode::decode_windows(root, windows))
      state.SkipWithError("simdjson decode failed");
    benchmark::DoNotOptimize(windows);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDisplays.size()));
}

// main refers to these functions by name in strings, so a renamed function must be renamed there
// too.
BENCHMARK(BM_OursMessage);
BENCHMARK(BM_SimdjsonMessage);
BENCHMARK(BM_OursDisplays)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimdjsonDisplays)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const auto bytes = [](const std::string& text) {
    return " (" + std::to_string(text.size()) + " bytes)";
  };
  return bench_ratio::run(
      argc, argv,
      {{"Activate message" + bytes(kMessage), "BM_OursMessage", "BM_SimdjsonMessage", "simdjson"},
       {"display records" + bytes(kDisplays), "BM_OursDisplays", "BM_SimdjsonDisplays",
        "simdjson"}});
}
