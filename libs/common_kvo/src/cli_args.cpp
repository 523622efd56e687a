#include "common_kvo/cli_args.h"

#include <cstdio>

#include <fmt/core.h>

namespace common_kvo {

std::optional<CliArgs> parse_cli_args_json(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  auto args = json::from_json<CliArgs>(*text);
  if (!args) {
    fmt::print("Failed to parse CLI Args: {}\n", args.error().text());
    std::fflush(stdout);
    return std::nullopt;
  }
  fmt::print("Parsed CLI Args: {}\n", json::debug_text(*args));
  std::fflush(stdout);
  return std::move(*args);
}

}  // namespace common_kvo
