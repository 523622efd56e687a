#pragma once

// The error of every operation on a persisted resource: the file system refused, the file is not
// UTF-8, or its text is not a JSON document of the record.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

#include <fmt/format.h>

#include "json/error.h"

namespace persistent_resources {

// Where the valid UTF-8 prefix ends, and the length of the bad sequence (none when the text ends
// inside a sequence).
struct Utf8Error {
  std::size_t valid_up_to = 0;
  std::optional<std::size_t> error_len;

  std::string text() const;
  friend bool operator==(const Utf8Error&, const Utf8Error&) = default;
};

// The first invalid sequence of `bytes`, or none when they are valid UTF-8.
std::optional<Utf8Error> find_utf8_error(std::string_view bytes);

namespace persistence_error {
struct Filesystem {
  std::error_code error;
  friend bool operator==(const Filesystem&, const Filesystem&) = default;
};
struct Encoding {
  Utf8Error error;
  friend bool operator==(const Encoding&, const Encoding&) = default;
};
struct JsonDeserialization {
  json::Error error;
  friend bool operator==(const JsonDeserialization&, const JsonDeserialization&) = default;
};
}  // namespace persistence_error

struct PersistenceError : std::variant<persistence_error::Filesystem, persistence_error::Encoding,
                                       persistence_error::JsonDeserialization> {
  using variant::variant;

  static PersistenceError from_errno(int error_number);
  // A path that names a FIFO, a socket or a device: a file system error, so the path is kept.
  static PersistenceError not_a_regular_file();
  // A file over the size a settings file may have: damaged, like a file that does not decode.
  static PersistenceError too_large(std::uint64_t size);

  bool is_filesystem() const { return index() == 0; }
  // The carried error's own text: "No such file or directory (os error 2)", "invalid utf-8
  // sequence of 1 bytes from index 3", "EOF while parsing a value at line 1 column 0".
  std::string text() const;
  // The variant with the carried error: Filesystem(Os { code: 2, message: "..." }).
  std::string debug_text() const;
};

}  // namespace persistent_resources

template <>
struct fmt::formatter<persistent_resources::PersistenceError> : fmt::formatter<std::string> {
  auto format(const persistent_resources::PersistenceError& error, fmt::format_context& ctx) const {
    return fmt::formatter<std::string>::format(error.text(), ctx);
  }
};
