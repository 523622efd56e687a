#include "brisel/faults.h"

#include <charconv>

namespace brisel {
namespace {

constexpr std::chrono::milliseconds kLongestDelay{60'000};

template <class T>
std::optional<T> number(std::string_view text) {
  T value{};
  const auto end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end) return std::nullopt;
  return value;
}

std::expected<void, std::string> apply(Fault& fault, std::string_view kind,
                                       std::optional<std::string_view> argument) {
  const std::string text(argument.value_or(""));
  if (kind == "error") {
    fault.error = text;
  } else if (kind == "native") {
    fault.native_failure = text;
  } else if (kind == "action") {
    fault.action = number<std::uint8_t>(text);
    if (!fault.action) return std::unexpected("an action byte, not \"" + text + "\"");
  } else if (kind == "stream-error") {
    fault.stream_error = text;
  } else if (kind == "stream-end") {
    fault.stream_end = true;
  } else if (kind == "delay") {
    const auto ms = number<std::int64_t>(text);
    if (!ms || *ms < 0) return std::unexpected("a delay in milliseconds, not \"" + text + "\"");
    fault.delay = std::min(std::chrono::milliseconds(*ms), kLongestDelay);
  } else {
    return std::unexpected("unknown kind \"" + std::string(kind) + "\"");
  }
  return {};
}

}  // namespace

std::expected<Faults, std::string> parse_faults(std::string_view text) {
  Faults faults;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(';'), text.size());
    const std::string_view entry = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (entry.empty()) continue;
    const std::size_t colon = entry.find(':');
    const auto id = number<std::int32_t>(entry.substr(0, colon));
    if (colon == std::string_view::npos || !id) {
      return std::unexpected("fault \"" + std::string(entry) + "\": no function id before ':'");
    }
    std::string_view kind = entry.substr(colon + 1);
    std::optional<std::string_view> argument;
    if (const std::size_t equals = kind.find('='); equals != std::string_view::npos) {
      argument = kind.substr(equals + 1);
      kind = kind.substr(0, equals);
    }
    if (auto applied = apply(faults[*id], kind, argument); !applied) {
      return std::unexpected("fault \"" + std::string(entry) + "\": " + applied.error());
    }
  }
  return faults;
}

}  // namespace brisel
