/*
 * Failures are turned into text and log lines here: the severity picks the spdlog level, the kind
 * picks the word in the message, and fatal ends the process instead of returning an error.
 */
#include "engine/error.h"

#include <exception>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "engine/log.h"

namespace engine {

std::string_view to_string(FailureKind kind) {
  switch (kind) {
    case FailureKind::system:
      return "system";
    case FailureKind::run_condition:
      return "run condition";
    case FailureKind::command:
      return "command";
    case FailureKind::observer:
      return "observer";
  }
  // Reached when kind holds a value outside the enumerators; without this return such a call would
  // run off the end of the function.
  return "system";
}

namespace {
spdlog::level::level_enum log_level(Severity severity) {
  switch (severity) {
    case Severity::debug:
      return spdlog::level::debug;
    case Severity::info:
      return spdlog::level::info;
    case Severity::warning:
      return spdlog::level::warn;
    case Severity::error:
      return spdlog::level::err;
  }
  // A severity outside the enumerators is logged as an error, so it is not hidden by a level
  // filter that drops milder lines.
  return spdlog::level::err;
}
}  // namespace

void log_failure(const Failure& failure) {
  engine_log().log(log_level(failure.error.severity), "Encountered an error in {} `{}`: {}",
                   to_string(failure.kind), failure.name, failure.error.message);
}

Error parameter_error(std::string_view parameter, std::string_view reason) {
  return Error(fmt::format("Parameter `{}` failed validation: {}", parameter, reason));
}

void fatal(std::string_view message) {
  engine_log().critical("{}", message);
  // Flushed by hand, because termination does not run the static destructors that might otherwise
  // write out buffered lines.
  engine_log().flush();
  // Through std::terminate with the message as the current exception's text: the program's
  // terminate handler reports it (the default one prints it to standard error) and aborts.
  try {
    throw std::runtime_error(std::string(message));
  } catch (...) {
    std::terminate();
  }
}

}  // namespace engine
