#pragma once

// How the engine's command line is parsed into its start options.

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "data/start_options.h"

namespace orvale {

// What the parser answers instead of OrvaleArgs: help or version (code 0, text for standard
// output) or a usage error (code 2, text for standard error).
struct CommandLineExit {
  int code = 0;
  std::string standard_output;
  std::string standard_error;
};

// `arguments` without the program path.
std::expected<OrvaleArgs, CommandLineExit> parse_orvale_args(
    std::span<const std::string_view> arguments);

// The process's own command line; prints the help, version or error and ends the process when
// the parser has answered instead.
OrvaleArgs parse_orvale_args_or_exit(int argc, const char* const* argv);

}  // namespace orvale
