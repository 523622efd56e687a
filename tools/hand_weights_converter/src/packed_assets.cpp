/*
 * Cuts one named file out of the packed blob by searching the loader script as plain text, without
 * parsing it as JSON. The search finds the name first, then the start number behind it, then the
 * end number behind that, so it relies on the script listing them in this order. The result is a
 * view into the caller's blob.
 */
#include "packed_assets.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>

namespace hand_weights {
namespace {

// The number after `"key":` at or behind `from`, with where it ends.
std::optional<std::pair<std::size_t, std::size_t>> number_after(std::string_view text,
                                                                std::string_view key,
                                                                std::size_t from) {
  // The quotes and the colon keep the key from matching inside a longer word. In `"end": 45}` the
  // match is 6 characters long, one space is skipped, and the result is 45 with end position 9.
  const std::string quoted = fmt::format("\"{}\":", key);
  std::size_t at = text.find(quoted, from);
  if (at == std::string_view::npos) return std::nullopt;
  at += quoted.size();
  while (at < text.size() && text[at] == ' ')
    ++at;
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  // Missing digits, a minus sign or a number too large for size_t all give nullopt.
  if (error != std::errc{} || end == text.data() + at) return std::nullopt;
  return std::pair{value, static_cast<std::size_t>(end - text.data())};
}

}  // namespace

std::expected<std::span<const std::byte>, std::string> packed_asset(
    std::span<const std::byte> packed, std::string_view loader_script, std::string_view name) {
  // The slash and the closing quote make `name` match a whole last path component, so a file whose
  // name merely ends the same way is not taken.
  const std::string entry = fmt::format("/{}\"", name);
  const std::size_t at = loader_script.find(entry);
  if (at == std::string_view::npos) {
    return std::unexpected(fmt::format("the loader script lists no file {}", name));
  }
  const auto start = number_after(loader_script, "start", at);
  const auto end = start ? number_after(loader_script, "end", start->second) : std::nullopt;
  if (!start || !end || end->first < start->first) {
    return std::unexpected(fmt::format("the loader script gives no byte range for {}", name));
  }
  // `end` is exclusive and may equal the blob's size. With start <= end checked above, the subspan
  // stays inside: 100 to 250 gives 150 bytes.
  if (end->first > packed.size()) {
    return std::unexpected(fmt::format("{} ends at {}, behind the packed file's {} bytes", name,
                                       end->first, packed.size()));
  }
  return packed.subspan(start->first, end->first - start->first);
}

}  // namespace hand_weights
