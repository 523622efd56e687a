/*
 * Reads and writes the bytes of one settings file and turns failures into a PersistenceError.
 * Reading refuses files above kLargestFile, and move_aside_if_oversized applies the same limit to
 * rename such a file. The two helpers in detail log a decoding or parsing failure and return it as
 * the matching error.
 */
#include "persistent_resources/storage.h"

#include <string>

#include "persistent_resources/log_targets.h"
#include "platform/atomic_file.h"
#include "platform/small_file.h"

namespace persistent_resources {
namespace detail {

PersistenceError encoding_failed(StorageFormat, std::string_view name, const Utf8Error& error) {
  format_log().error("failed to decode {} as UTF-8\n\n{}", name, error.text());
  return persistence_error::Encoding{error};
}

PersistenceError parsing_failed(StorageFormat format, std::string_view name, json::Error error) {
  format_log().error("failed to parse {} as {}\n\n{}", name,
                     format == StorageFormat::Json ? "JSON" : "pretty JSON", error.text());
  return persistence_error::JsonDeserialization{std::move(error)};
}

}  // namespace detail

bool Storage::path_exists() const {
  std::error_code error;
  // The error_code overload reports failures without throwing; a path that cannot be checked
  // counts as absent.
  return std::filesystem::exists(path, error);
}

Persisted<void> Storage::create_parent_dir() const {
  const auto folder = path.parent_path();
  // A bare file name has no parent, so there is nothing to create.
  if (folder.empty()) return {};
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return std::unexpected(persistence_error::Filesystem{error});
  return {};
}

Persisted<std::string> Storage::read_bytes() const {
  auto contents = platform::read_small_file(path, kLargestFile);
  if (contents) return std::move(*contents);
  switch (contents.error().kind) {
    case platform::SmallFileError::Kind::NotARegularFile:
      return std::unexpected(PersistenceError::not_a_regular_file());
    case platform::SmallFileError::Kind::TooLarge:
      return std::unexpected(PersistenceError::too_large(contents.error().size));
    case platform::SmallFileError::Kind::Os:
      break;
  }
  // Reached for the Os kind, the one whose errno is passed on.
  return std::unexpected(PersistenceError::from_errno(contents.error().os_error));
}

std::optional<std::filesystem::path> Storage::move_aside_if_oversized() const {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size <= kLargestFile) return std::nullopt;
  std::filesystem::path aside = path;
  // Appends to the name itself, so "a.json" becomes "a.json.too-large". The rename replaces an
  // earlier file of that name.
  aside += ".too-large";
  std::filesystem::rename(path, aside, error);
  if (error) return std::nullopt;
  return aside;
}

Persisted<void> Storage::write_bytes(std::string_view bytes) const {
  if (auto written = platform::write_file_atomically(path, bytes); !written) {
    return std::unexpected(persistence_error::Filesystem{written.error()});
  }
  return {};
}

}  // namespace persistent_resources
