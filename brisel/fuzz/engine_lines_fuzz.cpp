#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brisel/engine_lines.h"
#include "engine_forms/conversions.h"
#include "engine_forms/json_forms.h"
#include "ipc_messages/client_message.h"
#include "native_wire/codec.h"

// The first byte sets the longest line, the second how the rest is cut into pieces as the socket
// would hand them over; the rest is what the engine sends. However the bytes arrive, the reader
// gives one outcome per line, in order, the same as the stream read whole line by line; it keeps
// no more than the longest line; every message it gives crosses to the UI and back to the engine
// unchanged.

namespace {

namespace native = tarn::native;
using Outcome = brisel::Outcome<native::ClientMessage>;

// What each line of the whole stream comes to, read with no framer.
std::vector<Outcome> expected_outcomes(std::string_view stream, std::size_t longest_line,
                                       std::size_t& waiting) {
  std::vector<Outcome> outcomes;
  waiting = 0;
  while (true) {
    const std::size_t end = stream.find('\n');
    std::string_view line = stream.substr(0, end);
    if (line.size() > longest_line) {
      outcomes.emplace_back(
          std::unexpected("longer than " + std::to_string(longest_line) + " bytes"));
    } else if (end == std::string_view::npos) {
      waiting = line.size();
    } else {
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (!line.empty()) {
        auto message = engine_forms::client_message_from_line(line);
        outcomes.push_back(message ? Outcome(*message) : std::unexpected(message.error()));
      }
    }
    if (end == std::string_view::npos) return outcomes;
    stream.remove_prefix(end + 1);
  }
}

std::vector<std::uint8_t> ui_bytes(const native::ClientMessage& message) {
  return native::wire::encode<native::ClientMessage>(message);
}

// Messages compare by their bytes to the UI: a real that is no number is equal to itself there.
bool same(const Outcome& a, const Outcome& b) {
  if (a.has_value() != b.has_value()) return false;
  return a ? ui_bytes(*a) == ui_bytes(*b) : a.error() == b.error();
}

void check_crossings(const native::ClientMessage& message) {
  const auto bytes = ui_bytes(message);
  const auto at_ui = native::wire::decode<native::ClientMessage>(bytes);
  if (!at_ui || ui_bytes(*at_ui) != bytes) __builtin_trap();
  const std::string line =
      json::to_json(engine_forms::convert<ipc_messages::ClientMessage>(message));
  const auto again = engine_forms::client_message_from_line(line);
  if (!again || ui_bytes(*again) != bytes) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t longest_line = 16 + std::size_t{data[0]} * 8;
  const std::size_t piece = 1 + data[1] % 64;
  const std::string_view stream(reinterpret_cast<const char*>(data + 2), size - 2);

  std::size_t waiting = 0;
  const auto expected = expected_outcomes(stream, longest_line, waiting);

  brisel::EngineLineReader reader(longest_line);
  std::vector<Outcome> outcomes;
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    reader.feed(stream.substr(at, piece));
    if (reader.waiting_bytes() > longest_line) __builtin_trap();
    while (auto outcome = reader.take())
      outcomes.push_back(std::move(*outcome));
  }
  if (reader.waiting_bytes() != waiting) __builtin_trap();
  if (!std::ranges::equal(outcomes, expected, same)) __builtin_trap();
  for (const auto& outcome : outcomes)
    if (outcome) check_crossings(*outcome);
  return 0;
}
