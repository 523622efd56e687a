/*
 * Sets up the server's log output once per process and chooses its levels from SPDLOG_LEVEL or a
 * default. The variable's text is checked entry by entry before spdlog sees it, and one bad entry
 * discards the whole filter.
 */
#include "ar_server/server_logging.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include <spdlog/cfg/helpers.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace orvale::ar_server {
namespace {

std::string_view trimmed(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(' ');
  // Without this return, substr would throw on text that is empty or all spaces.
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

bool is_level_name(std::string_view name) {
  std::string lowered(trimmed(name));
  std::ranges::transform(lowered, lowered.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  // from_str answers off for unknown names as well, so a real "off" has to be matched by itself.
  return lowered == "off" || spdlog::level::from_str(lowered) != spdlog::level::off;
}

}  // namespace

bool is_valid_log_filter(std::string_view filter) {
  if (trimmed(filter).empty() || filter.size() > 512) return false;
  // The bound includes filter.size() so that a trailing comma is caught: "info," leaves start at
  // 5, and the empty entry there is refused. Without a trailing comma, start ends at size + 1.
  for (std::size_t start = 0; start <= filter.size();) {
    const std::size_t end = std::min(filter.find(',', start), filter.size());
    const std::string_view entry = filter.substr(start, end - start);
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      if (!is_level_name(entry)) return false;
    } else if (trimmed(entry.substr(0, equals)).empty() ||
               !is_level_name(entry.substr(equals + 1))) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

std::optional<std::string> log_filter_from_environment() {
  const char* filter = std::getenv("SPDLOG_LEVEL");
  if (filter == nullptr || !is_valid_log_filter(filter)) return std::nullopt;
  return filter;
}

void set_up_server_logging() {
  static std::once_flag installed;
  // Later calls leave the sinks, pattern and levels as they are.
  std::call_once(installed, [] {
    // Unnamed: the engine and every module log under targets of their own (logging/log_target.h),
    // which write through these sinks.
    auto sink = std::make_shared<spdlog::sinks::stdout_color_sink_mt>();
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("", std::move(sink)));
    // The registry's pattern: every logger made later, or cloned, formats the same way.
    spdlog::set_pattern("%^%l%$ [%n] %v");
    spdlog::cfg::helpers::load_levels(
        log_filter_from_environment().value_or(std::string(kDefaultLogFilter)));
  });
}

}  // namespace orvale::ar_server
