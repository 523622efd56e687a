#include "persistent_resources/storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "persistent_resources/log_targets.h"
#include "platform/atomic_file.h"
#include "platform/unique_fd.h"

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

namespace {

std::unexpected<PersistenceError> os_error(int error_number = errno) {
  return std::unexpected(PersistenceError::from_errno(error_number));
}

}  // namespace

bool Storage::path_exists() const {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

Persisted<void> Storage::create_parent_dir() const {
  const auto folder = path.parent_path();
  if (folder.empty()) return {};
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return std::unexpected(persistence_error::Filesystem{error});
  return {};
}

Persisted<std::string> Storage::read_bytes() const {
  // Without blocking: a FIFO in the file's place must never hold the loader.
  platform::UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat facts {};
  if (file.get() < 0) {
    // A socket cannot be opened at all (ENXIO): say what is there instead.
    const int error_number = errno;
    if (::stat(path.c_str(), &facts) == 0 && !S_ISREG(facts.st_mode) && !S_ISDIR(facts.st_mode)) {
      return std::unexpected(PersistenceError::not_a_regular_file());
    }
    return os_error(error_number);
  }
  if (::fstat(file.get(), &facts) != 0) return os_error();
  if (S_ISDIR(facts.st_mode)) return os_error(EISDIR);
  if (!S_ISREG(facts.st_mode)) return std::unexpected(PersistenceError::not_a_regular_file());
  std::string contents;
  std::vector<char> chunk(16 * 1024);
  for (;;) {
    const ssize_t got = ::read(file.get(), chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return os_error();
    }
    if (got == 0) break;
    contents.append(chunk.data(), static_cast<std::size_t>(got));
    if (contents.size() > kLargestFile) {
      return std::unexpected(PersistenceError::too_large(static_cast<std::uint64_t>(
          std::max<off_t>(facts.st_size, static_cast<off_t>(contents.size())))));
    }
  }
  return contents;
}

Persisted<void> Storage::write_bytes(std::string_view bytes) const {
  if (auto written = platform::write_file_atomically(path, bytes); !written) {
    return std::unexpected(persistence_error::Filesystem{written.error()});
  }
  return {};
}

}  // namespace persistent_resources
