#include "brisel/engine_lines.h"

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>

#include "engine_forms/json_forms.h"

namespace brisel {
namespace {

// A reason quotes what it refused, so the one of a long line is long: the log takes its start.
std::string shortened(std::string reason) {
  if (reason.size() <= kLongestReason) return reason;
  return fmt::format("{} (the first {} of {} bytes)",
                     std::string_view(reason).substr(0, kLongestReason), kLongestReason,
                     reason.size());
}

}  // namespace

std::optional<Outcome<tarn::native::ClientMessage>> EngineLineReader::take() {
  while (auto frame = framer_.take()) {
    if (!*frame) return std::unexpected(fmt::format("longer than {} bytes", longest_line_));
    std::string_view line = **frame;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    auto message = engine_forms::client_message_from_line(line);
    if (!message) return std::unexpected(shortened(std::move(message.error())));
    return message;
  }
  return std::nullopt;
}

}  // namespace brisel
