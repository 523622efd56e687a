#include "brisel/engine_lines.h"

#include <fmt/format.h>

#include "engine_forms/json_forms.h"

namespace brisel {

std::optional<Outcome<tarn::native::ClientMessage>> EngineLineReader::take() {
  while (auto frame = framer_.take()) {
    if (!*frame) return std::unexpected(fmt::format("longer than {} bytes", longest_line_));
    std::string_view line = **frame;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    return engine_forms::client_message_from_line(line);
  }
  return std::nullopt;
}

}  // namespace brisel
