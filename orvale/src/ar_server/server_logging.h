#pragma once

// Logging of the server mode: one line per record on standard output, the level, the record's
// target in square brackets and the message.

#include <optional>
#include <string>
#include <string_view>

namespace orvale::ar_server {

// Debug for everything, the game engine's own records from warnings up.
inline constexpr std::string_view kDefaultLogFilter = "debug,engine=warn";

// A filter in the logging library's form: comma-separated entries, each a level or
// target=level (trace, debug, info, warn, warning, err, error, critical, off; any letter case).
bool is_valid_log_filter(std::string_view filter);

// SPDLOG_LEVEL when it is set and valid.
std::optional<std::string> log_filter_from_environment();

// The filter of SPDLOG_LEVEL when it is valid, else the default. Installs once per process.
void set_up_server_logging();

}  // namespace orvale::ar_server
