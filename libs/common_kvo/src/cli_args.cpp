/*
 * Turns the JSON of the command-line settings into a record and prints one line on the result;
 * absent text gives none and prints nothing.
 */
#include "common_kvo/cli_args.h"

#include "logging/print_line.h"

namespace common_kvo {

std::optional<CliArgs> parse_cli_args_json(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  auto args = json::from_json<CliArgs>(*text);
  if (!args) {
    logging::print_line("Failed to parse CLI Args: " + args.error().text());
    return std::nullopt;
  }
  logging::print_line("Parsed CLI Args: " + json::debug_text(*args));
  return std::move(*args);
}

}  // namespace common_kvo
