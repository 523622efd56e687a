#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>

namespace json {

// Where reading stopped: lines and columns count from 1; the column counts bytes.
struct Position {
  std::size_t line = 1;
  std::size_t column = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

struct Error {
  std::string message;
  std::optional<Position> position;

  // The message, followed by " at line L column C" when the error has a position.
  std::string text() const;
  friend bool operator==(const Error&, const Error&) = default;
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(Error error) {
  return std::unexpected(std::move(error));
}

}  // namespace json
