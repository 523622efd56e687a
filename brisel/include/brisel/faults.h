#pragma once

// Faults injected for tests, named in the environment variable BRISEL_FAULTS as entries
// "<function id>:<kind>[=<text or milliseconds>]" separated by ';':
//   error=<text>         the call answers with an error text
//   native=<text>        the call answers with a native failure
//   action=<0..255>      the call answers with a bare reply of that action byte
//   delay=<ms>           the call waits that long first (at most a minute)
//   stream-error=<text>  a stream call posts that error as its first item
//   stream-end           a stream call ends its stream at once

#include <chrono>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace brisel {

inline constexpr const char* kFaultsVariable = "BRISEL_FAULTS";

struct Fault {
  std::optional<std::string> error;
  std::optional<std::string> native_failure;
  std::optional<std::uint8_t> action;
  std::chrono::milliseconds delay{0};
  std::optional<std::string> stream_error;
  bool stream_end = false;
};

using Faults = std::map<std::int32_t, Fault>;

// The faults of the text; an entry that cannot be read is an error naming it.
std::expected<Faults, std::string> parse_faults(std::string_view text);

}  // namespace brisel
