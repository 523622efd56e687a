#pragma once

// Where a persisted record lives (one file) and how it becomes the file's bytes and back.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"
#include "persistent_resources/persistence_error.h"

namespace persistent_resources {

template <class T>
using Persisted = std::expected<T, PersistenceError>;

enum class StorageFormat : std::uint8_t {
  Json,        // compact: no whitespace between tokens
  JsonPretty,  // two-space indentation, one member or element per line
};

namespace detail {
// Logs the failure under the format's target and returns its error.
PersistenceError encoding_failed(StorageFormat format, std::string_view name,
                                 const Utf8Error& error);
PersistenceError parsing_failed(StorageFormat format, std::string_view name, json::Error error);
}  // namespace detail

// The file contents for a value; no line feed after the last bracket. Writing a record cannot fail.
template <class R>
std::string serialize(StorageFormat format, const R& value) {
  return json::to_json(
      value, format == StorageFormat::Json ? json::Layout::Compact : json::Layout::Pretty);
}

// A new value from the file contents: UTF-8, then exactly one JSON document of R (both formats
// read both layouts). The name only labels the log line of a failure.
template <class R>
Persisted<R> deserialize(StorageFormat format, std::string_view name, std::string_view contents) {
  if (auto bad = find_utf8_error(contents)) {
    return std::unexpected(detail::encoding_failed(format, name, *bad));
  }
  auto value = json::from_json<R>(contents);
  if (!value)
    return std::unexpected(detail::parsing_failed(format, name, std::move(value.error())));
  return std::move(*value);
}

// Settings files are small: a larger one is damaged, and reading it whole would cost seconds.
inline constexpr std::size_t kLargestFile = 16 * 1024 * 1024;

// The file of one resource. Its text form is the path.
struct Storage {
  std::filesystem::path path;

  std::string text() const { return path.string(); }

  // True when the path's metadata can be read, whatever it names; false on any failure.
  bool path_exists() const;
  // Creates the folder holding the path and every missing folder above it.
  Persisted<void> create_parent_dir() const;
  // The whole file. Only a regular file is read (a folder gives EISDIR, a FIFO, socket or device
  // "not a regular file"), and one of more than kLargestFile bytes is refused as damaged.
  Persisted<std::string> read_bytes() const;
  // A file over kLargestFile may still be someone's settings (another version's, a user's
  // own): before a reset it is renamed to "<path>.too-large", never deleted. The new path, when
  // it was moved.
  std::optional<std::filesystem::path> move_aside_if_oversized() const;
  // Replaces the file's contents at once (platform::write_file_atomically): a reader, or a
  // crash, never meets a half-written file.
  Persisted<void> write_bytes(std::string_view bytes) const;

  template <class R>
  Persisted<R> read(std::string_view name, StorageFormat format) const {
    auto bytes = read_bytes();
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    return deserialize<R>(format, name, *bytes);
  }

  // A value whose text would not read back (a NaN or an infinity is written as null) is refused
  // and the file kept: the next load would otherwise reset the whole file to its default.
  template <class R>
  Persisted<void> write(StorageFormat format, const R& value) const {
    const std::string bytes = serialize(format, value);
    if (auto readable = json::from_json<R>(bytes); !readable) {
      return std::unexpected(
          PersistenceError(persistence_error::JsonDeserialization{std::move(readable.error())}));
    }
    return write_bytes(bytes);
  }
};

}  // namespace persistent_resources
