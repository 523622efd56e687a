#pragma once

// Errors of systems, run conditions, commands and observers. A failed run is handed to the
// world's error handler, which logs it; the frame loop goes on.

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class Severity { debug, info, warning, error };

struct Error {
  std::string message;
  Severity severity = Severity::error;

  Error(std::string text, Severity level = Severity::error)
      : message(std::move(text)), severity(level) {}
  friend bool operator==(const Error&, const Error&) = default;
};

template <class T = void>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string message, Severity severity = Severity::error) {
  return std::unexpected(Error(std::move(message), severity));
}

// What failed: the words are those of the log line.
enum class FailureKind { system, run_condition, command, observer };
std::string_view to_string(FailureKind kind);

struct Failure {
  FailureKind kind;
  std::string_view name;
  const Error& error;
};

using ErrorHandler = std::function<void(const Failure&)>;

// The default handler: logs "Encountered an error in <kind> `<name>`: <message>" at the level
// of the error's severity.
void log_failure(const Failure& failure);

// The error of a system parameter that cannot be supplied, for example
// "Parameter `engine::Res<AppState>` failed validation: Resource does not exist".
Error parameter_error(std::string_view parameter, std::string_view reason);

// Ends the program after logging `message` at critical level: for programming errors found
// while the application is assembled (conflicting parameters, ordering cycles, missing labels)
// and failures nothing can recover from. It ends through std::terminate with a
// std::runtime_error of `message` current, so a program's terminate handler reports the reason.
[[noreturn]] void fatal(std::string_view message);

}  // namespace engine
