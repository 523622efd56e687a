/*
 * Formats an error for display, with line and column when it has a position.
 */
#include "json/error.h"

#include <fmt/format.h>

namespace json {

std::string Error::text() const {
  if (!position) return message;
  return fmt::format("{} at line {} column {}", message, position->line, position->column);
}

}  // namespace json
